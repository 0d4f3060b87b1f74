#!/usr/bin/env bash
# The whole program's CPU in a real window, scenario by scenario: the desktop program with the
# demo host, full screen at 1920 x 1080 on an X server of its own (Xvfb and openbox), keys from
# xdotool as a keyboard gives them. For each scenario a fresh program (fresh state and documents
# folders) starts, settles, is brought to the scenario, settles again and is then measured over a
# fixed real time: the CPU of the whole process and of each thread by name (utime + stime to the
# nanosecond, from /proc/PID/task/*/schedstat; the ticks of /proc/PID/stat beside it), and the
# frames it drew (the program prints its count of drawn frames on SIGUSR1). The same scenarios run headless too, keys through the automation
# bridge on the real clock, so the two stand side by side.
#
#   bench/window_cpu.sh [--build DIR] [--display N] [--seconds S] [--scenarios "LIST"]
#                       [--modes "window headless"] [--latency] [--keys N] [--label TEXT]
#                       [--out FILE] [--shots DIR] [-- PROGRAM ARGS...]
#
# Scenarios (default all, in this order):
#   idle        the main screen, nothing happening
#   marquee     the focus on a narrow tile of the main screen whose caption scrolls
#   focus       the focus moving between two tiles of the main screen, a key every 200 ms
#   focus-full  the same with --no-dirty-regions: every frame draws the whole canvas
#   held        the top list with the down key held (the platform's auto-repeat in the window)
#   detail      the game detail of "Button Hop" with its video preview playing (5 s at most: it
#               plays once, for 8 s)
# --latency also runs key_latency_bench full screen in the window (key to drawn frame).
# Program arguments after -- go to every run of the program (and to key_latency_bench), e.g.
# "-- --renderer software"; SDL's environment (SDL_RENDER_DRIVER=software) passes through too.
# --shots DIR saves what the screen shows as each measurement starts (DIR/MODE-SCENARIO.png), to
# see that the keys reached the scenario. The summary goes to standard output and, as
# tab-separated lines, to --out (default DIR/window_cpu.tsv of the build directory). CPU is a
# percentage of one core; the figure in brackets is the same from /proc/PID/stat's ticks, which
# also count threads that ended during the measurement (the GL driver's rasteriser threads do).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
display=32
seconds=10
scenarios="idle marquee focus focus-full held detail"
modes="window headless"
latency=0
latencyKeys=60
label=""
out=""
shots=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --scenarios) scenarios=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --latency) latency=1; shift ;;
    --keys) latencyKeys=$2; shift 2 ;;
    --label) label=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --shots) shots=$(realpath -m "$2"); mkdir -p "$shots"; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,32p' "$0"; exit 0 ;;
    *) echo "unknown option $1 (program arguments go after --)" >&2; exit 2 ;;
  esac
done
extra=("$@")
for scenario in $scenarios; do
  case $scenario in
    idle|marquee|focus|focus-full|held|detail) ;;
    *) echo "unknown scenario $scenario (idle marquee focus focus-full held detail)" >&2; exit 2 ;;
  esac
done
for mode in $modes; do
  [[ $mode == window || $mode == headless ]] || { echo "unknown mode $mode (window headless)" >&2; exit 2; }
done
program=$build/gamecentre
[[ -x $program ]] || { echo "no $program: build it first (scripts/test.sh release)" >&2; exit 1; }
work=$(mktemp -d /tmp/window_cpu.XXXXXX)
out=${out:-$work/results.tsv}
sdlEnv=$(env | grep -E '^SDL_(RENDER_DRIVER|FRAMEBUFFER_ACCELERATION)=' | sort | tr '\n' ' ' || true)
label=${label:-$sdlEnv${extra[*]:-default}}
hz=$(getconf CLK_TCK)

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- the X server -------------------------------------------------------------------------
startX() {
  if [[ -e /tmp/.X11-unix/X$display ]]; then
    echo "display :$display is taken (choose another with --display)" >&2
    exit 1
  fi
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do DISPLAY=:$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=:$display openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
}

# --- readings -----------------------------------------------------------------------------
# utime + stime of the process, in clock ticks.
processTicks() {
  local stat rest
  stat=$(<"/proc/$1/stat")
  rest=${stat##*) }
  read -r -a f <<<"$rest"
  echo $((f[11] + f[12]))
}

# One line per thread: tid, nanoseconds on a CPU (the first figure of schedstat: utime + stime
# to the nanosecond, where stat counts ticks of 10 ms), name (the main thread is named "ui").
threadTime() {
  local pid=$1 t tid ns comm
  for t in /proc/"$pid"/task/*; do
    tid=${t##*/}
    ns=$(<"$t/schedstat") 2>/dev/null || continue
    comm=$(<"$t/comm") 2>/dev/null || continue
    [[ $tid == "$pid" ]] && comm=ui
    echo "$tid ${ns%% *} $comm"
  done
}

# The frames the program has drawn so far: SIGUSR1 makes it log the count.
framesDrawn() {
  local pid=$1 log=$2 before n
  before=$(grep -c "frames drawn:" "$log" || true)
  kill -USR1 "$pid"
  for _ in $(seq 100); do
    n=$(grep -c "frames drawn:" "$log" || true)
    if ((n > before)); then
      grep "frames drawn:" "$log" | tail -1 | sed 's/.*frames drawn: //'
      return
    fi
    sleep 0.02
  done
  echo "?"
}

# Waits until no frame is drawn for `quiet` seconds (at most `limit`).
settle() {
  local pid=$1 log=$2 quiet=$3 limit=$4 start a b
  start=$SECONDS
  a=$(framesDrawn "$pid" "$log")
  while ((SECONDS - start < limit)); do
    sleep "$quiet"
    b=$(framesDrawn "$pid" "$log")
    [[ $a == "$b" ]] && return 0
    a=$b
  done
  return 0
}

now() { date +%s.%N; }

# Waits until the frames come at a video's rate (8 in half a second; at most 12 s).
waitForVideo() {
  local pid=$1 log=$2 a b
  a=$(framesDrawn "$pid" "$log")
  for _ in $(seq 24); do
    sleep 0.5
    b=$(framesDrawn "$pid" "$log")
    ((b - a >= 8)) && return 0
    a=$b
  done
  echo "note: no video seen playing" >&2
}

# --- keys ---------------------------------------------------------------------------------
# In the window: xdotool on the focused window. Headless: the bridge's lines on the program's
# standard input (a fifo held open on descriptor 3).
key() {
  if [[ $mode == window ]]; then
    DISPLAY=:$display xdotool key --clearmodifiers "$1"
  else
    local name
    case $1 in Down) name=down ;; Up) name=up ;; Left) name=left ;; Right) name=right ;; Return) name=enter ;; *) name=$1 ;; esac
    printf '{"cmd":"key","key":"%s"}\n' "$name" >&3
  fi
}
# The down key held for $1 seconds.
holdDown() {
  if [[ $mode == window ]]; then
    DISPLAY=:$display xdotool keydown Down
    sleep "$1"
    DISPLAY=:$display xdotool keyup Down
  else
    printf '%s\n' '{"action":"host_gamepad_event","key":"game_controller_key_event","data":"{\"key_action\":0,\"key_code\":20}"}' >&3
    sleep "$1"
    printf '%s\n' '{"action":"host_gamepad_event","key":"game_controller_key_event","data":"{\"key_action\":1,\"key_code\":20}"}' >&3
  fi
}

# --- one scenario -------------------------------------------------------------------------
runScenario() {
  local scenario=$1 dir=$work/$mode-$scenario args pid log
  mkdir -p "$dir/state" "$dir/documents"
  log=$dir/log
  args=(--lang EN --state "$dir/state" --documents "$dir/documents" --log-level info)
  [[ $scenario == focus-full ]] && args+=(--no-dirty-regions)
  if [[ $mode == window ]]; then
    DISPLAY=:$display "$program" --fullscreen "${args[@]}" "${extra[@]}" >/dev/null 2>"$log" &
    pid=$!
  else
    mkfifo "$dir/bridge"
    "$program" --headless --control stdio "${args[@]}" "${extra[@]}" <"$dir/bridge" >/dev/null 2>"$log" &
    pid=$!
    exec 3>"$dir/bridge"
  fi
  pids+=($pid)
  # Start-up: the splash, then the main screen and its posters, until nothing is drawn.
  for _ in $(seq 100); do grep -q "frames drawn\|demo server" "$log" 2>/dev/null && break; sleep 0.1; done
  sleep 2
  settle "$pid" "$log" 1.5 40
  if [[ $mode == window ]]; then
    local win
    win=$(DISPLAY=:$display timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -1 || true)
    [[ -n $win ]] && DISPLAY=:$display xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  fi

  local action=idle
  case $scenario in
    idle) ;;
    marquee)
      # Into the grid (the first tile), right to "Button Hop", right to the narrow "Glacier Saga".
      key Down; sleep 0.6; key Right; sleep 0.6; key Right; sleep 1.5 ;;
    focus|focus-full)
      key Down; settle "$pid" "$log" 0.6 5; action=focus ;;
    held)
      # Left along the tab strip, through two pages, to the top list (it wraps), into its grid.
      for _ in 1 2 3; do key Left; sleep 1.2; done
      settle "$pid" "$log" 1 15
      key Down; settle "$pid" "$log" 0.8 5; action=held ;;
    detail)
      # "Button Hop", the first game with a preview: the detail opens, the video starts after 2 s.
      # The preview plays once, 8 s, so the measurement starts as it plays and lasts 5 s at most.
      key Down; sleep 0.6; key Right; sleep 0.6; key Return; sleep 2
      waitForVideo "$pid" "$log"
      action=video ;;
  esac

  local f0 f1 p0 p1 t0 t1
  if [[ -n $shots && $mode == window ]]; then
    DISPLAY=:$display import -window root "$shots/$mode-$scenario.png"
  elif [[ -n $shots ]]; then
    printf '{"cmd":"screenshot","path":"%s"}\n' "$shots/$mode-$scenario.png" >&3
    sleep 0.5
  fi
  threadTime "$pid" >"$dir/threads0"
  p0=$(processTicks "$pid")
  t0=$(now)
  f0=$(framesDrawn "$pid" "$log")
  case $action in
    idle) sleep "$seconds" ;;
    video) sleep "$(echo "if ($seconds < 5) $seconds else 5" | bc)" ;;
    focus)
      local end i=0
      end=$(echo "$(now) + $seconds" | bc)
      while (($(echo "$(now) < $end" | bc))); do
        if ((i % 2 == 0)); then key Right; else key Left; fi
        i=$((i + 1))
        sleep 0.2
      done ;;
    held) holdDown "$seconds" ;;
  esac
  f1=$(framesDrawn "$pid" "$log")
  t1=$(now)
  p1=$(processTicks "$pid")
  threadTime "$pid" >"$dir/threads1"

  if [[ $mode == window ]]; then kill -TERM "$pid"; else printf '{"cmd":"quit"}\n' >&3; exec 3>&-; fi
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  local wall frames cpu ticks perframe threads renderer ns
  wall=$(echo "$t1 - $t0" | bc -l)
  frames=$((f1 - f0))
  # The whole process: its threads' nanoseconds (a thread that started meanwhile from 0); the
  # ticks of /proc/PID/stat, which also keep what threads that ended meanwhile used, beside it.
  ns=$(awk 'NR == FNR { start[$1] = $2; next } { sum += $2 - ($1 in start ? start[$1] : 0) } END { printf "%.0f", sum }' \
    "$dir/threads0" "$dir/threads1")
  cpu=$(echo "100 * $ns / 1000000000 / $wall" | bc -l)
  ticks=$(echo "100 * ($p1 - $p0) / $hz / $wall" | bc -l)
  perframe=$(if ((frames > 0)); then echo "$ns / 1000000 / $frames" | bc -l; else echo 0; fi)
  renderer=$(grep -m1 "renderer:" "$log" | sed 's/.*renderer: //; s/: .*//' || true)
  # Each thread's ticks over the window (a thread that started meanwhile from 0), summed by name:
  # numbered names (llvmpipe-3) go together, and threads named only after the program are the
  # GL driver's (the UI thread is "ui").
  threads=$(awk -v wall="$wall" '
    NR == FNR { start[$1] = $2; next }
    { name = $3; sub(/-[0-9]+$/, "-*", name); sub(/[0-9]+$/, "", name);
      if (name == "gamecentre") name = "driver (unnamed)";
      sum[name] += $2 - ($1 in start ? start[$1] : 0) }
    END { for (n in sum) if (sum[n] >= 1e5) printf "%s %.2f%%\n", n, 100 * sum[n] / 1e9 / wall }' \
    "$dir/threads0" "$dir/threads1" | sort -t' ' -k2 -g -r | awk '{ printf "%s%s", sep, $0; sep = ", " }')
  printf '%-8s %-10s %5.1f s  CPU %6.2f %% (stat %.1f %%)  frames %4d (%5.1f/s)  %6.2f ms CPU/frame  [%s]\n    threads: %s\n' \
    "$mode" "$scenario" "$wall" "$cpu" "$ticks" "$frames" "$(echo "$frames / $wall" | bc -l)" "$perframe" "$renderer" "$threads"
  printf '%s\t%s\t%s\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.3f\t%s\t%s\n' "$label" "$mode" "$scenario" "$wall" "$cpu" "$ticks" \
    "$frames" "$(echo "$frames / $wall" | bc -l)" "$perframe" "$renderer" "$threads" >>"$out"
}

# --- the runs -----------------------------------------------------------------------------
echo "run: $label; $seconds s a scenario; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in $modes; do
  [[ $mode == window ]] && startX
  for scenario in $scenarios; do runScenario "$scenario"; done
done
# Key to drawn frame: key_latency_bench in each mode, full screen in the window.
if ((latency)); then
  for mode in $modes; do
    where=()
    if [[ $mode == window ]]; then
      [[ -e /tmp/.X11-unix/X$display ]] || startX
      where=(--fullscreen)
    fi
    DISPLAY=:$display "$build/key_latency_bench" "${where[@]}" --keys "$latencyKeys" --idle-seconds 5 -- "${extra[@]}" \
      2>"$work/latency-$mode.log" | sed "s/^/latency $mode: /"
    grep -m1 "renderer:" "$work/latency-$mode.log" | sed "s/.*renderer: /latency $mode: renderer /" || true
  done
fi
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $out == "$work"/* ]] && cat "$out" >"${build}/window_cpu.tsv" && echo "table lines: ${build}/window_cpu.tsv"
