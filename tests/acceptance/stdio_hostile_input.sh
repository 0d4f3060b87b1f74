#!/usr/bin/env bash
# Feeds the bridge what a careless or hostile host might write, and checks that the program
# refuses each line, runs on, and ends cleanly (in the sanitizer build: without a report).
set -euo pipefail
program=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { SDL_VIDEODRIVER=offscreen "$program" --host stdio --clock manual --headless --documents "$out/documents" "$@"; }

{
  echo '{"cmd":"advance","ms":9223372036854775807}'
  echo '{"cmd":"advance","ms":86400000}'
  echo '{"cmd":"advance","ms":86400000}'
  printf '{"cmd":"dump"}\0\n'
  head -c 5000000 /dev/zero | tr '\0' ' '; echo '{"cmd":"dump"}'
  printf '{"cmd":"advance","ms":1,"x":%s%s}\n' "$(printf '[%.0s' {1..100})" "$(printf ']%.0s' {1..100})"
  echo '{"cmd":"screenshot","path":"/dev/full"}'
  echo '{"cmd":"screenshot","path":"'"$out"'/a\u0000.png"}'
  echo '{"cmd":"advance","ms":1}'
  echo '{"cmd":"quit"}'
  # A host that goes on writing after quit: the program must not read into freed memory.
  for i in $(seq 1 2000); do echo '{"cmd":"dump"}'; done
} | run >"$out/lines" 2>"$out/errors" || { echo "exit status $?"; cat "$out/errors"; exit 1; }

expected=(
  '{"error":"advance needs a whole number ms from 0 to 86400000"}'
  '{"reply":"advance","now":86400000}'
  '{"reply":"advance","now":172800000}'
  '{"error":"a line may not hold a NUL byte"}'
  '{"error":"line too long: over 4194304 bytes"}'
  '{"error":"nested deeper than 64 levels"}'
  '{"error":"screenshot failed: /dev/full: it is not a regular file"}'
  '{"error":"screenshot needs a path, without NUL characters"}'
  '{"reply":"advance","now":172800001}'
)
mapfile -t got <"$out/lines"
for i in "${!expected[@]}"; do
  if [[ "${got[$i]:-}" != "${expected[$i]}" ]]; then
    echo "line $((i + 1)): expected ${expected[$i]}"
    echo "line $((i + 1)): got      ${got[$i]:-(none)}"
    exit 1
  fi
done
[[ ${#got[@]} -eq ${#expected[@]} ]] || { echo "unexpected extra lines"; printf '%s\n' "${got[@]}" | cut -c1-200; exit 1; }
[[ ! -e "$out/a" ]] || { echo "a NUL cut the screenshot's path short"; exit 1; }
if grep -q "Sanitizer\|runtime error" "$out/errors"; then cat "$out/errors"; exit 1; fi
echo "stdio hostile input: ok"
