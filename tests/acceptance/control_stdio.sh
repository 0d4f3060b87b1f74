#!/usr/bin/env bash
# Drives the whole product, demo host and all, through the bridge's commands: boots on the
# manual clock, moves the focus with remote keys, dumps, times the frames of a focus move and of
# a screen at rest, takes a screenshot and quits.
set -euo pipefail
program=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
{
  echo '{"cmd":"advance","ms":2000}'
  echo '{"cmd":"dump"}'
  echo '{"cmd":"key","key":"down"}'
  echo '{"cmd":"advance","ms":500}'
  echo '{"cmd":"dump"}'
  echo '{"cmd":"key","key":"right"}'
  echo '{"cmd":"advance","ms":100,"frames":true}'
  echo '{"cmd":"advance","ms":3000}'
  echo '{"cmd":"advance","ms":67,"frames":true}'
  echo '{"cmd":"key","key":"jump"}'
  echo '{"cmd":"screenshot","path":"'"$out"'/shot.png"}'
  echo '{"cmd":"quit"}'
} | SDL_VIDEODRIVER=offscreen "$program" --control stdio --clock manual --headless --lang EN \
      --documents "$out/documents" >"$out/lines"

expect_line() {
  local n=$1 want=$2 got
  got=$(sed -n "${n}p" "$out/lines")
  if [[ "$got" != $want ]]; then
    echo "line $n: expected $want"
    echo "line $n: got      ${got:0:300}"
    exit 1
  fi
}
# Nothing but replies: the demo host's messages stay between it and the UI.
expect_line 1 '{"reply":"advance","now":2000}'
expect_line 2 '{"reply":"dump","tree":{"kind":"group"*"Elder Tactics"*"focus":{*"pageSelector":true*"pageFlipper":false*}}'
expect_line 3 '{"reply":"advance","now":2500}'
expect_line 4 '{"reply":"dump",*"focus":{*"pageSelector":false*"pageFlipper":true*}}'
# The focus move draws a frame at each frame time of the clock; once it has settled and what
# arrived meanwhile is drawn, a frame draws nothing.
expect_line 5 '{"reply":"advance","now":2600,"frames":\[{"at":2533,"ms":*,"drawn":true},{"at":2567,"ms":*,"drawn":true},{"at":2600,"ms":*,"drawn":true}]}'
expect_line 6 '{"reply":"advance","now":5600}'
expect_line 7 '{"reply":"advance","now":5667,"frames":\[{"at":5633,"ms":*,"drawn":true},{"at":5667,"ms":*,"drawn":false}]}'
expect_line 8 '{"error":"key needs a key: one of up, down, left, right, enter, back, button_a, button_b, button_x, button_y"}'
expect_line 9 "{\"reply\":\"screenshot\",\"path\":\"$out/shot.png\"}"
[[ $(wc -l <"$out/lines") -eq 9 ]] || { echo "unexpected extra lines"; cut -c1-200 "$out/lines"; exit 1; }
[[ -s "$out/shot.png" ]] || { echo "no screenshot"; exit 1; }
echo "control stdio: ok"
