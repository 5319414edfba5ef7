#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang into build-fuzz/ and runs each one for a bounded
# time from its seeds (the corpus it grows stays in build-fuzz/corpus/NAME for the next run). A
# crash, a sanitizer's report, a leak or an input that takes over 10 s fails the run, and the input
# that did it is left in build-fuzz/crashes/.
# Usage: tests/fuzz/run.sh [SECONDS [TARGET...]]   30 s for each, every target by default
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-30}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[1-9][0-9]{0,6}$ ]]; then
  echo "usage: tests/fuzz/run.sh [SECONDS [TARGET...]]" >&2
  exit 2
fi
build="build-fuzz"
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j4

targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <"$build/targets.txt"
mkdir -p "$build/crashes"
for target in "${targets[@]}"; do
  if [ ! -x "$build/${target}_fuzz" ]; then
    echo "no fuzz target $target (the targets: $(tr '\n' ' ' <"$build/targets.txt"))" >&2
    exit 2
  fi
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  "tests/fuzz/${target}_seeds.sh" "$corpus"
  echo "fuzzing $target for $seconds s"
  "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" "$corpus" 2>"$build/$target.log" ||
    {
      tail -n 60 "$build/$target.log" >&2
      echo "fuzz target $target failed; the input is in $build/crashes/, and" \
        "$build/${target}_fuzz FILE replays it" >&2
      exit 1
    }
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" || true
done
