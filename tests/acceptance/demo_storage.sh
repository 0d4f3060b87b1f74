#!/usr/bin/env bash
# The demo host's game management in the real program, headless on the manual clock: a full
# storage stops a download with error 10 and the space missing; with room, a game downloads,
# installs and starts (on the status line), and the next run lists it first among the installed
# games. What the UI receives is read from the demo host's debug log.
set -euo pipefail
program=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Boots, opens the first recommended game's detail and presses its download tile; then, given
# as arguments, more lines.
run() {
  local log=$1 capacity=$2
  shift 2
  {
    echo '{"cmd":"advance","ms":2000}'
    echo '{"cmd":"key","key":"down"}'
    echo '{"cmd":"advance","ms":500}'
    echo '{"cmd":"key","key":"enter"}'
    echo '{"cmd":"advance","ms":3000}'
    echo '{"cmd":"key","key":"enter"}'
    for line in "$@"; do echo "$line"; done
    echo '{"cmd":"quit"}'
  } | SDL_VIDEODRIVER=offscreen "$program" --control stdio --clock manual --headless --lang EN \
        --documents "$out/documents" --state "$out/state" --storage-capacity "$capacity" --log-level debug \
        >"$out/lines" 2>"$log"
}
expect() {
  local log=$1 pattern=$2
  grep -qF -- "$pattern" "$log" || { echo "expected in the log: $pattern"; grep -E 'demo (host|box|download)' "$log" | cut -c1-300 | tail -20; exit 1; }
}
advance='{"cmd":"advance","ms":3000}'

# The demo catalogue's own installed games hold more than 1 MiB: nothing is free.
run "$out/full.log" 1 "$advance"
expect "$out/full.log" 'demo host -> UI: game_download / game_status {"app_id":"38782","state_code":0,"download_speed":"","error_state":10,"need_Space":"167 KB"}'

# With room: download, unpack, install (enter on the install tile), start (enter on the start tile).
run "$out/room.log" 4096 '{"cmd":"advance","ms":20000}' '{"cmd":"key","key":"enter"}' '{"cmd":"advance","ms":5000}' \
  '{"cmd":"key","key":"enter"}' "$advance"
for state in 3 5 6 9 7; do expect "$out/room.log" "{\"app_id\":\"38782\",\"state_code\":$state,"; done
expect "$out/room.log" 'demo box: playing Elder Tactics (38782)'

# The next run remembers it: the tab of my games asks for the installed games.
{
  echo '{"cmd":"advance","ms":2000}'
  echo '{"cmd":"key","key":"left"}'
  echo '{"cmd":"advance","ms":500}'
  echo '{"cmd":"quit"}'
} | SDL_VIDEODRIVER=offscreen "$program" --control stdio --clock manual --headless --lang EN \
      --documents "$out/documents" --state "$out/state" --log-level debug >"$out/lines" 2>"$out/again.log"
expect "$out/again.log" 'demo host -> UI: java_action_page_data / my_games {"state":"ok","installed_game":"[{\\"app_id\\":\\"38782\\"'
grep -qE '"to_be_update_count":[0-9]+,"to_be_installed_count":[0-9]+,"paused_count":[0-9]+,"downloading_count":0}' "$out/again.log" ||
  { echo "no counts of the manager button"; exit 1; }
echo "demo storage: ok"
