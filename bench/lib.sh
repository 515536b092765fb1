# Sourced by the benchmarks: wall times, medians of runs taken in turns, peak memory.

# Wall seconds of one run of a command (a function or a program), its output dropped.
# Read from the shell's own clock: starting `date` inside the interval would add a
# process start to both sides of every comparison.
seconds() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  end=$EPOCHREALTIME
  echo "$end - $start" | bc -l
}

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# race RUNS OURS PEER: runs the two commands (functions taking no arguments) in turns,
# RUNS times each, so that both meet the same machine; sets $ours and $peer to the
# medians of their wall times. A function named `before_each` runs untimed before each
# run when it exists (emptying an output folder, say).
race() {
  local runs=$1 a=() b=()
  for _ in $(seq "$runs"); do
    declare -F before_each >/dev/null && before_each
    a+=("$(seconds "$2")")
    declare -F before_each >/dev/null && before_each
    b+=("$(seconds "$3")")
  done
  ours=$(median "${a[@]}")
  peer=$(median "${b[@]}")
}

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

# Peak memory in MB of a program with every process it starts (in a session of its
# own; their resident sizes added up, sampled every 50 ms), then its wall seconds:
# "MB SECONDS".
peak_memory() {
  local start peak=0 now pgid
  start=$EPOCHREALTIME
  setsid "$@" >/dev/null 2>&1 &
  pgid=$!
  while kill -0 "$pgid" 2>/dev/null; do
    now=$(ps -e -o sid=,rss= | awk -v sid="$pgid" '$1 == sid { s += $2 } END { print int(s / 1024) }')
    [ "${now:-0}" -gt "$peak" ] && peak=$now
    sleep 0.05
  done
  wait "$pgid" 2>/dev/null || true
  echo "$peak $(echo "$EPOCHREALTIME - $start" | bc -l)"
}

# Peak memory in MB of one process (its largest resident size), then its wall seconds:
# "MB SECONDS". Exact, where sampling could miss a short peak.
max_rss() {
  local start kb
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "${TMPDIR:-/tmp}/pagora-bench-rss.$$" "$@" >/dev/null 2>&1 || true
  kb=$(tail -n 1 "${TMPDIR:-/tmp}/pagora-bench-rss.$$")
  rm -f "${TMPDIR:-/tmp}/pagora-bench-rss.$$"
  echo "$((kb / 1024)) $(echo "$EPOCHREALTIME - $start" | bc -l)"
}
