# Shared by the whole-run benchmarks: sourced, not run.

# One run of the command given, its output thrown away: prints its seconds
# and its peak resident memory in KB.
timed() {
  local memory_file start end
  memory_file=$(mktemp)
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$memory_file" "$@" >/dev/null 2>/dev/null
  end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(cat "$memory_file")"
  rm -f "$memory_file"
}

# One run of the command given, its output thrown away: prints its seconds.
# No wrapper process, whose start would weigh on runs of a few milliseconds.
timed_wall() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>/dev/null
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The first processor that this shell may run on, for taskset -c.
first_processor() {
  taskset -pc $$ | sed 's/.*: //; s/[-,].*//'
}

# All the processors that this shell may run on, for taskset -c: where runs of
# a few milliseconds on one processor and on all are compared, both go through
# taskset, so that both pay for its start (bench/plot-runs). Against runs of a
# tenth of a second and more, the program runs on its own.
all_processors() {
  taskset -pc $$ | sed 's/.*: //'
}
