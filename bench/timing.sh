# shellcheck shell=bash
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
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The first processor that this shell may run on, for taskset -c.
first_processor() {
  taskset -pc $$ | sed 's/.*: //; s/[-,].*//'
}

# The processors that this shell may run on, and so the runs that it times,
# for their heading: "15 processors (0-14)", "1 processor (5)". nproc counts
# them from the shell's affinity; the OpenMP variables, which nproc also
# honours, are left out.
processors() {
  local count plural=s
  count=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
  ((count != 1)) || plural=
  echo "$count processor$plural ($(taskset -pc $$ | sed 's/.*: //'))"
}

# The median of the ratios of two programs' runs side by side: $1 and $2 hold
# their seconds, space separated, run i of the one over run i of the other.
pair_ratio() {
  paste -d ' ' <(tr -s ' ' '\n' <<<"$1" | grep .) <(tr -s ' ' '\n' <<<"$2" | grep .) |
    awk 'NF == 2 { print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.2f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs the programs of the arrays names, programs and arguments (each
# program's one argument, or none where it is empty) in turn, round after
# round, every program once a round, $1 rounds, each run on the processors
# that this shell may run on: nothing timed goes through taskset, whose own
# start, some 1.5 ms, would weigh on runs of a few milliseconds, so pinned
# figures come from running the whole benchmark under taskset. Leaves program
# j's seconds, space separated, in timings[j], and its peak resident memory in
# KB, from one run before them, in peak[j].
# shellcheck disable=SC2154  # the arrays are the caller's
run_in_turn() {
  local rounds=$1 i j seconds
  timings=() peak=()
  for j in "${!programs[@]}"; do
    read -r _ "peak[j]" < <(timed "${programs[j]}" ${arguments[j]:+"${arguments[j]}"})
  done
  for ((i = 0; i < rounds; i++)); do
    for j in "${!programs[@]}"; do
      read -r seconds < <(timed_wall "${programs[j]}" ${arguments[j]:+"${arguments[j]}"})
      timings[j]+=" $seconds"
    done
  done
}

# After run_in_turn, a line per program: its name, its median, its peak
# memory, and a ratio for each entry "HEADING J" of the array ratio_columns:
# the program's pair ratio against program J. The ratios of a program against
# itself, and of the programs from index $1 on, are left out.
# shellcheck disable=SC2154  # the arrays are the caller's and run_in_turn's
print_table() {
  local first_skipped=$1 j column heading other line run_times
  line=$(printf '  %-24s %8s %9s' "" "median s" "peak KB")
  for column in "${ratio_columns[@]}"; do
    read -r heading _ <<<"$column"
    line+=$(printf ' %10s' "$heading")
  done
  echo "$line"
  for j in "${!programs[@]}"; do
    read -ra run_times <<<"${timings[j]}"
    line=$(printf '  %-24s %8s %9s' "${names[j]}" "$(median "${run_times[@]}")" "${peak[j]}")
    for column in "${ratio_columns[@]}"; do
      read -r _ other <<<"$column"
      if ((j == other || j >= first_skipped)); then
        line+=$(printf ' %10s' "")
      else
        line+=$(printf ' %10s' "$(pair_ratio "${timings[j]}" "${timings[other]}")")
      fi
    done
    echo "$line"
  done
}

# The processors that this shell may run on, one a line, in rising order.
mask_processors() {
  taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ last = NF > 1 ? $2 : $1; for (p = $1; p <= last; p++) print p }'
}

# Where the environment asks for it, the machine that the calling script's
# figures are for: with PI_BENCH_CPUS=N, the script runs again whole on the
# first N processors that it may run on (taskset around it, never inside
# what it times); with PI_BENCH_BUSY=K, K of those processors, the last K,
# each run a busy loop of their own while the script runs, as other work
# would take them. Call it first, with the script and its arguments:
#   take_processors "$0" "$@"
take_processors() {
  local script=$1 cpus busy=${PI_BENCH_BUSY:-0} list processor
  shift
  if [ -n "${PI_BENCH_CPUS:-}" ]; then
    [[ $PI_BENCH_CPUS =~ ^[1-9][0-9]*$ ]] || { echo "PI_BENCH_CPUS must be a count: $PI_BENCH_CPUS" >&2; exit 1; }
    mapfile -t list < <(mask_processors)
    ((PI_BENCH_CPUS <= ${#list[@]})) ||
      { echo "PI_BENCH_CPUS=$PI_BENCH_CPUS: only ${#list[@]} processors to run on" >&2; exit 1; }
    cpus=$(printf '%s\n' "${list[@]:0:PI_BENCH_CPUS}" | paste -s -d ,)
    PI_BENCH_CPUS='' exec taskset -c "$cpus" "$BASH" "$script" "$@"
  fi
  [[ $busy =~ ^[0-9]+$ ]] || { echo "PI_BENCH_BUSY must be a count: $busy" >&2; exit 1; }
  ((busy > 0)) || return 0
  mapfile -t list < <(mask_processors)
  ((busy < ${#list[@]})) || { echo "PI_BENCH_BUSY=$busy: not below the ${#list[@]} processors" >&2; exit 1; }
  busy_loops=()
  for processor in "${list[@]: -busy}"; do
    taskset -c "$processor" "$BASH" -c 'while :; do :; done' &
    busy_loops+=($!)
  done
  trap 'kill "${busy_loops[@]}" 2>/dev/null || true' EXIT
  echo "busy loops on processor$( ((busy == 1)) || echo s) $(printf '%s\n' "${list[@]: -busy}" | paste -s -d ,)"
}
