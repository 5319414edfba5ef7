#!/usr/bin/env bash
# kurpo-trace's speed beside another build's: runs each given kurpo-trace on the same long game in
# turns, with and without --draw, after checking that every build writes the same bytes, and
# prints the milliseconds a run takes (median of the runs, the output thrown away), the start
# alone (the same game of no ticks), and the ticks a second of the ticks themselves against the
# first build's.
#   tools/trace-speed.sh [--runs N] OLD_TRACE NEW_TRACE...
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10
if [ "${1:-}" = --runs ]; then
  runs="$2"
  shift 2
fi
[ $# -ge 2 ] || { sed -n '7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
traces=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Two players from group 20 with the long replay's keys: 1471 ticks before the menu comes back.
game=(--players 2 --keys tests/replays/long_drift.keys --start-group 20)
long=(--ticks 20000)
for draw in "" --draw; do
  for n in "${!traces[@]}"; do
    # shellcheck disable=SC2086
    "${traces[$n]}" "${game[@]}" "${long[@]}" $draw >"$work/out.$n"
    cmp -s "$work/out.0" "$work/out.$n" || { echo "trace-speed: ${traces[$n]} writes other bytes" >&2; exit 1; }
  done
done
ticks=$(wc -l <"$work/out.0")

# Microseconds of one run of build n with the given options, the output thrown away.
time_run() {
  local n="$1" start
  shift
  start=$(date +%s%N)
  "${traces[$n]}" "${game[@]}" "$@" >/dev/null
  echo $((($(date +%s%N) - start) / 1000))
}
median() { sort -n "$1" | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "kurpo-trace, $runs runs in turns of a game of $ticks ticks (the same bytes from every build):"
for draw in "" --draw; do
  for _ in $(seq "$runs"); do
    for n in "${!traces[@]}"; do
      # shellcheck disable=SC2086
      time_run "$n" "${long[@]}" $draw >>"$work/run.$n$draw"
      # shellcheck disable=SC2086
      time_run "$n" --ticks 0 $draw >>"$work/start.$n$draw"
    done
  done
  rate0=""
  for n in "${!traces[@]}"; do
    run=$(median "$work/run.$n$draw")
    start=$(median "$work/start.$n$draw")
    rate=$(awk -v r="$run" -v s="$start" -v t="$ticks" 'BEGIN {printf "%.0f", t / ((r - s) / 1e6)}')
    line=$(awk -v r="$run" -v s="$start" -v t="$rate" -v n="$n" -v d="${draw:-no --draw}" \
      'BEGIN {printf "  %-9s build %d  %6.1f ms a run, %5.1f of them the start, %7d ticks a second", d, n, r / 1000, s / 1000, t}')
    if [ -z "$rate0" ]; then rate0="$rate"; else
      line+=$(awk -v a="$rate0" -v b="$rate" 'BEGIN {printf "  ratio %.2f", b / a}')
    fi
    echo "$line"
  done
done
for n in "${!traces[@]}"; do echo "  build $n: ${traces[$n]}"; done
