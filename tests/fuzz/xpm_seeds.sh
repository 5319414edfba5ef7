#!/usr/bin/env bash
# Writes the XPM fuzz target's seeds into DIR: the game's own pictures, their C strings one to a
# line, as the fuzz target cuts its input.
# Usage: tests/fuzz/xpm_seeds.sh DIR
set -euo pipefail
dir="${1:?usage: xpm_seeds.sh DIR}"
cd "$(dirname "$0")/../.."
for picture in assets/*.xpm; do
  sed -n 's/^"\(.*\)",\{0,1\}$/\1/p' "$picture" >"$dir/$(basename "$picture" .xpm).seed"
done
