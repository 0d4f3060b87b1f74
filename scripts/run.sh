#!/usr/bin/env bash
# Builds the desktop program and runs it against the demo host. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target gamecentre
exec ./build/release/gamecentre "$@"
