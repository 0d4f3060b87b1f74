#!/usr/bin/env bash
# Regenerates the demo catalogue in data/demo/ (games, layouts, topics, platforms, user, posters).
# Arguments go to the generator, e.g. --no-posters, or --top-list 10000 --out /tmp/toplist.
# Debian's python3 is used on purpose: it has python3-pil (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 data/demo/generate.py "$@"
