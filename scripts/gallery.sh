#!/usr/bin/env bash
# Walks every screen of the journey in both languages and saves each as PNG, with an index page,
# into build/gallery/ (the same journey the screens tests check). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"${JOBS:-$(nproc)}" --target screens_tests
out=build/gallery
rm -rf "$out"
mkdir -p "$out"
# The check's findings do not stop the gallery: it shows the screens as they are.
GC_GALLERY="$PWD/$out" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "build/$preset/screens_tests" >"$out/check.txt" 2>&1 || true
{
  echo '<!doctype html><meta charset="utf-8"><title>Game centre screens</title>'
  echo '<style>body{background:#111;color:#eee;font-family:sans-serif}figure{display:inline-block;margin:8px}'
  echo 'img{width:640px;border:1px solid #444}figcaption{font-size:14px}</style>'
  echo '<h1>Every screen, English and Chinese</h1><p><a href="check.txt">what the layout check found</a></p>'
  while read -r name; do
    echo "<h2>$name</h2>"
    for lang in EN CHN; do
      if [ -f "$out/$lang-$name.png" ]; then
        echo "<figure><img src=\"$lang-$name.png\" loading=\"lazy\"><figcaption>$lang</figcaption></figure>"
      fi
    done
  done <"$out/journey-EN.txt"
} >"$out/index.html"
# The README's picture, docs/screenshot.png, is this one: the main screen with its first tile focused
# (Debian's python3, which has python3-pil).
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).convert("RGB").resize((1280, 720), Image.LANCZOS).save(sys.argv[2], optimize=True)' \
  "$out/EN-main-tile.png" "$out/screenshot.png"
echo "gallery: $out/index.html ($(ls "$out"/*.png | wc -l) screens); README picture: $out/screenshot.png"
