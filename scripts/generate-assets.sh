#!/usr/bin/env bash
# Redraws the image sheets into assets/ and rewrites assets/sheets.json from assets/src/.
# Needs Debian's python3-pil and the DejaVu and Droid fonts (scripts/install-deps.sh).
# Extra arguments go to the generator, e.g. --only main cellLayout, or --preview /tmp/sheets.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 assets/src/generate.py "$@"
