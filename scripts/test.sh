#!/usr/bin/env bash
# Sets up a fresh machine and runs every test: the sanitizer build of the unit
# tests, short fuzz runs, then the whole suite (unit, integration, SDL under
# Xvfb, end to end).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

if [ -z "${DISPLAY:-}" ]; then
  # -noreset: the server must not reset when one test's last client leaves and the next connects.
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=:97
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
fi

cmake -S . -B build-asan -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
# The win searches (label win_search) replay whole games; they run in the plain build below.
(cd build-asan && ctest -j"$jobs" --output-on-failure -L '^(platform|common|engine|manager)_tests$' -LE '^win_search$')

# Short seeded runs of the libFuzzer targets (clang).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target xml_reader_fuzz save_game_fuzz loader_fuzz manager_files_fuzz \
  manager_description_fuzz online_update_fuzz engine_files_fuzz resume_fuzz
(cd build-fuzz && ctest -j"$jobs" --output-on-failure -L '^fuzz$')

cd build
ctest -j"$jobs" --output-on-failure
