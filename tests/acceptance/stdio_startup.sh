#!/usr/bin/env bash
# Boots the program with a scripted host on the automation bridge and checks, line by line,
# what the UI says back: exactly the prepared message and the main page report, then replies.
set -euo pipefail
program=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status() { printf '{"action":"java_app_status","key":"%s","data":"%s"}\n' "$1" "$2"; }
{
  status product_language EN
  for p in 0 55 100 110; do status login_progress "{\\\"progress\\\":$p}"; done
  echo '{"cmd":"advance","ms":400}'
  echo '{"cmd":"dump"}'
  echo '{"cmd":"screenshot","path":"'"$out"'/shot.png"}'
  echo 'not json'
  echo '{"cmd":"quit"}'
} | SDL_VIDEODRIVER=offscreen "$program" --host stdio --clock manual --headless >"$out/lines"

expect_line() {
  local n=$1 want=$2 got
  got=$(sed -n "${n}p" "$out/lines")
  if [[ "$got" != $want ]]; then
    echo "line $n: expected $want"
    echo "line $n: got      $got"
    exit 1
  fi
}
expect_line 1 "{\"message\":\"{'action':'lua_action_prepared','key':'','data':''}\"}"
expect_line 2 "{\"message\":\"{'action':'lua_action_current_page','key':'','data':{'current_page':'page_main'}}\"}"
expect_line 3 '{"reply":"advance","now":400}'
expect_line 4 '{"reply":"dump","tree":{"kind":"group"*"focus":{*"pageSelector":true*}}'
expect_line 5 "{\"reply\":\"screenshot\",\"path\":\"$out/shot.png\"}"
expect_line 6 '{"error":*}'
[[ $(wc -l <"$out/lines") -eq 6 ]] || { echo "unexpected extra lines"; cat "$out/lines"; exit 1; }
[[ -s "$out/shot.png" ]] || { echo "no screenshot"; exit 1; }
echo "stdio start-up: ok"
