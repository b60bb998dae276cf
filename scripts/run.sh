#!/usr/bin/env bash
# Sets up a fresh machine, builds, stages and starts the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
stage=build/stage
mkdir -p "$stage/benutzer/demo"
if [ -x "$stage/quendalor" ]; then
  exec "$stage/quendalor"
fi
exec "$stage/tolvern" -h
