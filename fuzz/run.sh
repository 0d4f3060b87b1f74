#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, ASan and UBSan) and runs each for a
# fixed time, starting from its inputs in fuzz/inputs/<name>/. Fails when any target finds
# a crash, a leak, a sanitizer report, a broken property, a hang or runaway memory; the input
# that did it is kept in build/fuzz/findings/<name>/.
#
#   fuzz/run.sh [SECONDS] [NAME...]     SECONDS per target (default 20); NAMEs: only these targets
#
# A finding is replayed with:  build/fuzz/<name>_fuzz build/fuzz/findings/<name>/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

# name, longest input (bytes), dictionary ("-" for none)
targets=(
  "decoders 8192 protocol.dict"
  "shell_inbound 16384 protocol.dict"
  "bridge_lines 4096 protocol.dict"
  "loose_reader 4096 protocol.dict"
  "image_requests 4096 protocol.dict"
  "image_header 4096 -"
  "documents 1024 -"
  "outbound 1024 -"
  "text_layout 4096 -"
  "device_messages 4096 protocol.dict"
  "http_ranges 256 -"
  "state_files 4096 protocol.dict"
  "demo_host 4096 protocol.dict"
  "poster_decode 4096 -"
)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=build/fuzz/runs
findings=build/fuzz/findings
rm -rf "$work" "$findings"
failed=()
for entry in "${targets[@]}"; do
  read -r name max_len dict <<<"$entry"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  program=build/fuzz/${name}_fuzz
  starts=fuzz/inputs/$name
  [ -x "$program" ] || { echo "fuzz: $program was not built"; exit 1; }
  [ -d "$starts" ] || { echo "fuzz: no starting inputs in $starts"; exit 1; }
  mkdir -p "$work/$name" "$findings/$name"
  options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3
           -print_final_stats=1 -artifact_prefix="$findings/$name/")
  [ "$dict" = "-" ] || options+=(-dict="fuzz/$dict")
  # New inputs go to the first folder, so the starting inputs in the repository stay as they are.
  if "$program" "${options[@]}" "$work/$name" "$starts" >"$work/$name.log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $name: no finding in ${seconds}s ($runs runs)"
  else
    echo "fuzz: $name: FINDING (log: $work/$name.log)"
    grep -E -A25 'ERROR|runtime error|property broken|deadly signal|timeout|out-of-memory' "$work/$name.log" | head -60 || tail -40 "$work/$name.log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in: ${failed[*]}"
  exit 1
fi
