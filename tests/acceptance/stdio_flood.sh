#!/usr/bin/env bash
# Floods the bridge with key messages on the real clock, between two advances of nothing, and
# checks that the UI's clock kept up with real time meanwhile: the flood is spread over the
# loop's passes, each of which steps the clock (and draws), instead of holding up one pass.
set -euo pipefail
program=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
press='{"action":"host_gamepad_event","key":"game_controller_key_event","data":"{\"key_action\":0,\"key_code\":22}"}'
release='{"action":"host_gamepad_event","key":"game_controller_key_event","data":"{\"key_action\":1,\"key_code\":22}"}'
for _ in $(seq 1 20); do printf '%s\n%s\n' "$press" "$release"; done >"$out/keys"
for _ in $(seq 1 12); do cat "$out/keys" "$out/keys" >"$out/more"; mv "$out/more" "$out/keys"; done  # 163840 lines
{
  echo '{"action":"java_app_status","key":"product_language","data":"EN"}'
  echo '{"action":"java_app_status","key":"login_progress","data":"{\"progress\":110}"}'
  echo '{"cmd":"advance","ms":0}'
  cat "$out/keys"
  echo '{"cmd":"advance","ms":0}'
  echo '{"cmd":"quit"}'
} | SDL_VIDEODRIVER=offscreen "$program" --host stdio --headless 2>"$out/errors" | while IFS= read -r line; do
  # Each reply with the real time it arrived, in microseconds.
  if [[ $line == '{"reply"'* ]]; then echo "${EPOCHREALTIME/./} $line"; fi
done >"$out/replies"

mapfile -t replies <"$out/replies"
[[ ${#replies[@]} -eq 2 ]] || { echo "expected two replies"; cat "$out/replies" "$out/errors"; exit 1; }
at() { echo "${replies[$1]%% *}"; }
now() { local r=${replies[$1]#*\"now\":}; echo "${r%\}}"; }
real_ms=$((($(at 1) - $(at 0)) / 1000))
clock_ms=$(($(now 1) - $(now 0)))
echo "the flood took ${real_ms} ms of real time and ${clock_ms} ms of the UI's clock"
# Handled within one pass, the whole flood would leave the clock standing still; spread over
# the passes it follows real time, less what reading the replies here costs and what a machine
# busy with other tests withholds (a pass slower than 250 ms drops the rest): a quarter is plenty.
if ((clock_ms * 4 < real_ms)); then
  echo "the UI's clock fell behind real time during the flood"
  exit 1
fi
echo "stdio flood: ok"
