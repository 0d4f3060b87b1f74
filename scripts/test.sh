#!/usr/bin/env bash
# Builds from the presets and runs the unit tests (headless, on the virtual clock).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j"$(nproc)"
