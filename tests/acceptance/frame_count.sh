#!/usr/bin/env bash
# What bench/window_cpu.sh reads from the running program, headless on the real clock: SIGUSR1
# makes the loop print its count of frames drawn, which grows while something moves and is
# printed once more at the end; and the threads carry the names the benchmark sums CPU by.
set -euo pipefail
program=$1
out=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$out"' EXIT
mkfifo "$out/bridge"
SDL_VIDEODRIVER=offscreen "$program" --headless --control stdio --lang EN --documents "$out/documents" \
  --state "$out/state" --log-level info <"$out/bridge" >"$out/replies" 2>"$out/log" &
pid=$!
exec 3>"$out/bridge"

# The loop answers the bridge's lines once it runs, and by then it counts frames for SIGUSR1: a
# signal before that would end the program (start-up under an emulator takes seconds).
echo '{"cmd":"dump"}' >&3
for _ in $(seq 600); do
  [[ -s $out/replies ]] && break
  sleep 0.05
done
[[ -s $out/replies ]] || { echo "the loop never answered the bridge"; cat "$out/log"; exit 1; }

# The count printed after SIGUSR1, once it is in the log.
frames() {
  local before
  before=$(grep -c "frames drawn:" "$out/log" || true)
  kill -USR1 "$pid"
  for _ in $(seq 100); do
    if (($(grep -c "frames drawn:" "$out/log" || true) > before)); then
      grep "frames drawn:" "$out/log" | tail -1 | sed 's/.*frames drawn: //'
      return
    fi
    sleep 0.05
  done
  echo "no count printed after SIGUSR1" >&2
  exit 1
}

fail() {
  echo "$1"
  cat "$out/log"
  exit 1
}

# The splash and the main screen draw frames (slow machines and emulators take a while).
first=0
for _ in $(seq 60); do
  sleep 0.5
  first=$(frames)
  ((first > 0)) && break
done
((first > 0)) || fail "no frame counted after start-up"
# The main screen settles: at rest it draws nothing, so the count stands still (a count of the
# loop's passes would not). Then the focus moves and its zoom draws frames.
settled=$(frames)
still=0
for _ in $(seq 20); do
  sleep 1
  now=$(frames)
  if ((now == settled)); then
    still=1
    break
  fi
  settled=$now
done
((still)) || fail "the count never stood still at rest: $settled"
echo '{"cmd":"key","key":"down"}' >&3
second=$settled
for _ in $(seq 40); do
  sleep 0.25
  second=$(frames)
  ((second > settled)) && break
done
((second > settled)) || fail "the focus moved and the count stayed at $settled"

names=$(cat /proc/"$pid"/task/*/comm | sort -u | tr '\n' ' ')
for name in image-decode demo-server bridge-read; do
  [[ " $names" == *" $name "* ]] || fail "no thread named $name among: $names"
done

echo '{"cmd":"quit"}' >&3
exec 3>&-
wait "$pid"
pid=""
last=$(grep "frames drawn:" "$out/log" | tail -1 | sed 's/.*frames drawn: //')
((last >= second)) || fail "the count at the end ($last) is below the one before ($second)"
echo "frame count and thread names: ok ($first, $settled, $second, $last frames)"
