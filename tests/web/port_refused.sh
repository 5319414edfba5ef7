#!/usr/bin/env bash
# tools/web.sh refuses a --port that is not a port, before it installs or builds anything, and
# lets every real port through to the build.
#
# Usage: port_refused.sh SOURCE_DIR
#
# The script runs from a copy in a tree of its own, whose install-deps.sh and cmake only leave a
# mark and fail: a port that gets past the check shows as that mark, and nothing is ever built.
set -uo pipefail

source "$(dirname "$0")/../e2e/harness.sh"

readonly ROOT="$WORK/root"
mkdir -p "$ROOT/tools" "$WORK/bin"
cp "$1/tools/web.sh" "$ROOT/tools/web.sh"
printf '#!/bin/sh\ntouch "%s/built"\nexit 1\n' "$WORK" >"$ROOT/tools/install-deps.sh"
cp "$ROOT/tools/install-deps.sh" "$WORK/bin/cmake"
chmod +x "$ROOT/tools/install-deps.sh" "$WORK/bin/cmake"
export PATH="$WORK/bin:$PATH" BUILD_DIR="$WORK/build"

# run_web ARG...: web.sh with those arguments; its status, stdout and stderr in $WORK.
run_web() {
  rm -f "$WORK/built"
  bash "$ROOT/tools/web.sh" "$@" >"$WORK/out" 2>"$WORK/err"
  echo $? >"$WORK/status"
}
refused() {
  [ "$(cat "$WORK/status")" = 2 ] && [ ! -s "$WORK/out" ] && [ "$(wc -l <"$WORK/err")" = 1 ] &&
    grep -q '^web\.sh: --port wants a number from 1 to 65535' "$WORK/err" &&
    [ ! -e "$WORK/built" ] && [ ! -e "$BUILD_DIR" ]
}
reached_build() { [ -e "$WORK/built" ]; }

# Too long for the shell's arithmetic, out of range, or not plain digits.
for port in 99999999999999999999 18446744073709551617 4294967297 100000 65536 0 00000 '' \
  +80 -80 08x ' 80' '80 ' 8.0 0x50 1e3 '８０'; do
  for form in separate joined; do
    if [ $form = separate ]; then run_web --port "$port" --no-serve; else run_web "--port=$port"; fi
    check "--port '$port' ($form) is refused with status 2 and one line, before any build" refused
    refused || sed 's/^/     /' "$WORK/err"
  done
done
for port in 1 80 8000 08 65535; do
  run_web --port "$port" --no-serve
  check "--port $port goes on to the build" reached_build
done
finish_checks
