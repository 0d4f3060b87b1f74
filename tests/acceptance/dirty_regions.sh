#!/usr/bin/env bash
# The program twice on the manual clock, with the same keys: once drawing only what changes,
# once drawing the whole canvas every frame (--no-dirty-regions). A screenshot in the middle of
# every key's animations (each brings the canvas up to date as a frame does) must be the same
# file in both runs.
set -euo pipefail
program=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

script() {
  local dir=$1 shot=0
  frames() {
    for ((f = 1; f <= $1; ++f)); do
      echo '{"cmd":"advance","ms":33}'
      if ((f % 6 == 0)); then
        echo '{"cmd":"screenshot","path":"'"$dir"'/'$shot'.png"}'
        shot=$((shot + 1))
      fi
    done
  }
  frames 42
  for key in down right right up right down left up left left down down; do
    echo '{"cmd":"key","key":"'$key'"}'
    frames 9
  done
  echo '{"cmd":"quit"}'
}

for mode in dirty whole; do
  mkdir -p "$out/$mode"
  flags=()
  [[ $mode == whole ]] && flags=(--no-dirty-regions)
  script "$out/$mode" | SDL_VIDEODRIVER=offscreen "$program" --control stdio --clock manual --headless --lang EN \
    --documents "$out/documents-$mode" "${flags[@]}" >"$out/$mode.lines"
done

count=$(ls "$out/dirty" | wc -l)
[[ $count -ge 15 ]] || { echo "only $count screenshots"; exit 1; }
for shot in "$out"/dirty/*.png; do
  name=$(basename "$shot")
  cmp -s "$shot" "$out/whole/$name" || { echo "screenshot $name differs with and without dirty regions"; exit 1; }
done
echo "dirty regions: $count screenshots the same"
