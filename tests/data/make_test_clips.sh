#!/usr/bin/env bash
# Makes the tiny video clips the tests play (committed; run again only to change them).
# Needs ffmpeg (Debian's ffmpeg package).
set -euo pipefail
cd "$(dirname "$0")/video"
# One second, 10 frames a second: the left half red, the right half blue, so that a test sees
# the colours' order and the picture's orientation.
# The encoder's note about itself (an SEI unit) is left out.
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "color=c=red:s=32x36:d=1:r=10[l];color=c=blue:s=32x36:d=1:r=10[r];[l][r]hstack" \
  -c:v libx264 -pix_fmt yuv420p -preset veryslow -crf 30 -bsf:v filter_units=remove_types=6 -movflags +faststart -map_metadata -1 \
  -fflags +bitexact two_colours.mp4
