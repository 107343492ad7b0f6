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

# The median of the ratios of two programs' runs side by side: $1 and $2 hold
# their seconds, space separated, run i of the one over run i of the other.
pair_ratio() {
  paste -d ' ' <(tr -s ' ' '\n' <<<"$1" | grep .) <(tr -s ' ' '\n' <<<"$2" | grep .) |
    awk 'NF == 2 { print $1 / $2 }' | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.2f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs the programs of the arrays names, programs and arguments (each
# program's one argument, or none where it is empty) in turn, round after
# round, every program once a round each way: $1 rounds through taskset on
# all the processors, $2 pinned to the first. Leaves program j's seconds,
# space separated, in all_times[j] and pinned_times[j], and its peak resident
# memory in KB, from one run before them on all the processors, in peak[j].
# shellcheck disable=SC2154  # the arrays are the caller's
run_in_turn() {
  local rounds_all=$1 rounds_pinned=$2 cpus cpu i j rounds seconds
  cpus=$(all_processors)
  cpu=$(first_processor)
  rounds=$((rounds_all > rounds_pinned ? rounds_all : rounds_pinned))
  all_times=() pinned_times=() peak=()
  for j in "${!programs[@]}"; do
    read -r _ "peak[j]" < <(timed "${programs[j]}" ${arguments[j]:+"${arguments[j]}"})
  done
  for ((i = 0; i < rounds; i++)); do
    for j in "${!programs[@]}"; do
      if ((i < rounds_all)); then
        read -r seconds < <(timed_wall taskset -c "$cpus" "${programs[j]}" ${arguments[j]:+"${arguments[j]}"})
        all_times[j]+=" $seconds"
      fi
      if ((i < rounds_pinned)); then
        read -r seconds < <(timed_wall taskset -c "$cpu" "${programs[j]}" ${arguments[j]:+"${arguments[j]}"})
        pinned_times[j]+=" $seconds"
      fi
    done
  done
}

# After run_in_turn, a line per program: its name, its medians on all the
# processors and pinned, its peak memory, and a ratio for each entry
# "HEADING MODE J" of the array ratio_columns (MODE all or pinned): the
# program's pair ratio against program J, both run that way. The ratios of a
# program against itself, and of the programs from index $1 on, are left out.
# shellcheck disable=SC2154  # the arrays are the caller's and run_in_turn's
print_table() {
  local first_skipped=$1 j column heading mode other line times_all times_pinned
  line=$(printf '  %-24s %8s %8s %9s' "" "all, s" "one, s" "peak KB")
  for column in "${ratio_columns[@]}"; do
    read -r heading _ <<<"$column"
    line+=$(printf ' %12s' "$heading")
  done
  echo "$line"
  for j in "${!programs[@]}"; do
    read -ra times_all <<<"${all_times[j]}"
    read -ra times_pinned <<<"${pinned_times[j]}"
    line=$(printf '  %-24s %8s %8s %9s' "${names[j]}" "$(median "${times_all[@]}")" \
      "$(median "${times_pinned[@]}")" "${peak[j]}")
    for column in "${ratio_columns[@]}"; do
      read -r _ mode other <<<"$column"
      if ((j == other || j >= first_skipped)); then
        line+=$(printf ' %12s' "")
      elif [ "$mode" = all ]; then
        line+=$(printf ' %12s' "$(pair_ratio "${all_times[j]}" "${all_times[other]}")")
      else
        line+=$(printf ' %12s' "$(pair_ratio "${pinned_times[j]}" "${pinned_times[other]}")")
      fi
    done
    echo "$line"
  done
}
