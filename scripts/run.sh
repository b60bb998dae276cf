#!/usr/bin/env bash
# Sets up a fresh machine, builds, stages and starts the manager. Without a
# built manager it falls back to the engine on the shipped Klondike for a demo
# player (its rule-set question comes first: press 1 or 2).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
stage=build/stage
if [ -x "$stage/quendalor" ]; then
  exec "$stage/quendalor"
fi
mkdir -p "$stage/benutzer/demo"
exec "$stage/tolvern" "${1:-klondike}" -n demo
