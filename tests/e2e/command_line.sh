#!/usr/bin/env bash
# kurpo --help, --version and a refused option, run with no display at all: each answers at once
# with its exit status, and none of them tries a window.
#
# Usage: command_line.sh KURPO VERSION
set -uo pipefail

readonly GAME=$1
readonly VERSION=$2

source "$(dirname "$0")/harness.sh"

# run NAME ARGS...: runs the game with no display and no chosen video driver, for at most 5 s.
run() {
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 5 "$GAME" "$@" \
    >"$WORK/$name.out" 2>"$WORK/$name.err"
  echo $? >"$WORK/$name.status"
}

run help --help
check "--help exits 0" test "$(cat "$WORK/help.status")" = 0
check "--help prints the usage first" \
  bash -c "head -n1 '$WORK/help.out' | grep -qx 'Usage: kurpo \\[--help | --version | --record FILE | --replay FILE\\]'"
check "--help gives the controls" grep -q '^  Space  *pause and resume$' "$WORK/help.out"
check "--help says nothing on stderr" test ! -s "$WORK/help.err"

run version --version
check "--version exits 0" test "$(cat "$WORK/version.status")" = 0
check "--version prints the version the build has" \
  test "$(cat "$WORK/version.out")" = "kurpo $VERSION"
check "--version says nothing on stderr" test ! -s "$WORK/version.err"

run bad --players 2
check "an unknown option exits 2" test "$(cat "$WORK/bad.status")" = 2
check "and says so in one line on stderr, pointing at --help" \
  bash -c "[ \"\$(wc -l <'$WORK/bad.err')\" = 1 ] && grep -q -- '--players.*kurpo --help' '$WORK/bad.err'"
check "and prints nothing on stdout" test ! -s "$WORK/bad.out"

# Without an argument the game does want a display, and says that it has none.
run plain
check "with no argument and no display it ends with status 1" \
  test "$(cat "$WORK/plain.status")" = 1
check "saying there is no display" grep -q '^kurpo: no display' "$WORK/plain.err"

# A file to replay that is not a whole recording of these rules is refused before any display is
# asked for: one line, status 2, nothing else.
printf 'kurpo-recording 1 rules 1\ngame players 1 seed 5\n0\n1f\n' >"$WORK/cut.rec"
: >"$WORK/empty.rec"
head -c 4096 /dev/urandom >"$WORK/random.rec"
printf 'kurpo-recording 1 rules 999\ngame players 1 seed 5\n0\nend 1 0000000000000000\n' \
  >"$WORK/other.rec"
for name in cut empty random other missing; do
  run "replay-$name" --replay "$WORK/$name.rec"
  check "--replay of the $name file ends with status 2" test "$(cat "$WORK/replay-$name.status")" = 2
  check "saying why in one line" \
    bash -c "[ \"\$(wc -l <'$WORK/replay-$name.err')\" = 1 ] && grep -q '^kurpo: cannot replay ' '$WORK/replay-$name.err'"
  check "and nothing else" test ! -s "$WORK/replay-$name.out"
done
grep -h . "$WORK"/replay-*.err | sed 's/^/     /'
run record-nowhere --record "$WORK/no/such/folder/games.rec"
check "--record into a folder that is not there ends with status 1 and one line" \
  bash -c "[ \"\$(cat '$WORK/record-nowhere.status')\" = 1 ] && [ \"\$(wc -l <'$WORK/record-nowhere.err')\" = 1 ]"

finish_checks
