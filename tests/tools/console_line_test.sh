#!/usr/bin/env bash
# tools/console-line on consoles of the emulated machine's size: the line
# found far from the end, every time, and neither a longer line nor its
# absence taken for it.
#
#   console_line_test.sh CONSOLE_LINE SCRATCH_DIR
set -euo pipefail
check=$1
scratch=$2
mkdir -p "$scratch"
console=$scratch/console.log
line='pi-guest: avx512f yes'

# A serial console: lines ended by a carriage return and a line feed, the
# line looked for fifth, then some 84 KB of a boot's and the runs' output.
{
  printf 'SeaBIOS\r\nBooting from DVD/CD...\r\nISOLINUX\r\npi-guest: flags fpu sse2 avx2 avx512f\r\n'
  printf '%s\r\n' "$line"
  for ((i = 0; i < 1400; i++)); do
    printf '@@ series-%d 44\r\n3.14159265358979323846264338327950288419716939\r\n' "$i"
  done
  printf 'pi-guest: done\r\n'
} >"$console"
[ "$(wc -c <"$console")" -gt 80000 ] || { echo "the console is too short" >&2; exit 1; }

for ((run = 1; run <= 20; run++)); do
  "$check" "$console" "$line" || { echo "run $run: the line was not found" >&2; exit 1; }
done
# Line feeds alone, as a console written by the programs themselves.
tr -d '\r' <"$console" >"$scratch/plain.log"
"$check" "$scratch/plain.log" "$line" || { echo "the line was not found without carriage returns" >&2; exit 1; }

grep -v -F "$line" "$console" >"$scratch/without.log" || true
if "$check" "$scratch/without.log" "$line"; then
  echo "a console without the line was taken for one with it" >&2
  exit 1
fi
sed 's/avx512f yes/avx512f yes, not kept/' "$console" >"$scratch/longer.log"
if "$check" "$scratch/longer.log" "$line"; then
  echo "a longer line was taken for the line" >&2
  exit 1
fi
echo "console-line: found 20 times of 20, and no false match"
