#!/usr/bin/env bash
# Builds from the presets and runs the unit tests (headless, on the virtual clock).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset" >/dev/null
# JOBS limits the parallel compile and test jobs (default: every core).
jobs=${JOBS:-$(nproc)}
cmake --build --preset "$preset" -j"$jobs"
ctest --preset "$preset" -j"$jobs"
