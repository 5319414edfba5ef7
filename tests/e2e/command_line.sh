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

# one_clean_line FILE: the file is one line of printable ASCII: no byte below 0x20 but its newline.
one_clean_line() {
  [ "$(LC_ALL=C tr -d '\040-\176' <"$1" | od -An -c | tr -d ' ')" = '\n' ] && return 0
  od -c "$1" | sed 's/^/     stderr: /'
  return 1
}

# Text from outside (an option, the environment, SDL's complaint that quotes it) with escapes, a
# bell, a carriage return and bytes above 0x7f: each refusal is one clean line that shows the text
# escaped. Columns: what, status, expected on stderr, then the command. The game's messages end
# without a display of their own, but for SDL_AUDIODRIVER's: there the game runs on SDL's dummy
# driver, says it plays silently, and is ended with SIGTERM once it has said so.
said_silently() { grep -q 'plays silently' "$WORK/outside.err"; }
outside_text() {
  local what=$1 status=$2 expected=$3 pid
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER XDG_RUNTIME_DIR="$WORK" \
    "$@" >"$WORK/outside.out" 2>"$WORK/outside.err" &
  pid=$!
  if [ "$status" = stopped ]; then
    wait_for 10 said_silently
    kill -TERM "$pid"
    status=0
  fi
  timeout_kill "$pid" 10
  wait "$pid"
  check "$what: status $status" test "$?" = "$status"
  check "$what: one line, with no control byte" one_clean_line "$WORK/outside.err"
  check "$what: shown as $expected" grep -qF -- "$expected" "$WORK/outside.err"
}
# timeout_kill PID SECONDS: a game that has not ended by then is ended, and fails its status check.
timeout_kill() {
  local deadline=$((SECONDS + $2))
  while running "$1" && [ $SECONDS -lt "$deadline" ]; do sleep 0.05; done
  running "$1" && kill -9 "$1"
}
outside_text "an option with escapes" 2 "'--\\x1b[2Jx\\x07' is not an option" \
  "$GAME" $'--\e[2Jx\a'
outside_text "an option after --help, with CR and UTF-8" 2 "'\\x0d--pl\\xc3\\xa9' is not an option" \
  "$GAME" --help $'\r--pl\xc3\xa9'
outside_text "DISPLAY" 1 "the X display '\\x1b]0;t\\x07:9\\x0d\\xff'" \
  DISPLAY=$'\e]0;t\a:9\r\xff' "$GAME"
outside_text "WAYLAND_DISPLAY" 1 "the Wayland display '\\x1b[31mw\\x0d\\xfe'" \
  WAYLAND_DISPLAY=$'\e[31mw\r\xfe' "$GAME"
outside_text "SDL_VIDEODRIVER" 1 "the video driver '\\x1b[2Jv\\x07\\x0d\\xc3\\xa9': \\x1b[2Jv" \
  SDL_VIDEODRIVER=$'\e[2Jv\a\r\xc3\xa9' "$GAME"
outside_text "SDL_AUDIODRIVER, in SDL's complaint" stopped "'\\x1b[2Ja\\x07\\x0d\\xc3\\xa9'" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=$'\e[2Ja\a\r\xc3\xa9' "$GAME"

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
