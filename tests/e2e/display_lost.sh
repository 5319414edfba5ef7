#!/usr/bin/env bash
# The game loses its display for good: the X server ends, another client kills the game's
# connection (xdotool windowkill, as xkill does), or another client destroys one of the game's
# windows. Each time the game ends at once with status 1 and one line of its own on stderr,
# beginning "kurpo:", and none of the X library's.
#
# Usage: display_lost.sh KURPO DESTROY_WINDOW
#   KURPO           the game
#   DESTROY_WINDOW  a helper that destroys a window from a connection of its own
set -uo pipefail

readonly KURPO=$1
readonly DESTROY_WINDOW=$2

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert xwininfo
export SDL_AUDIODRIVER=dummy

# start_game WHERE: the game, in the menu or in play, on the X server (a new one when the last has
# ended); sets TARGET to the window the game shows there.
start_game() {
  [ -n "$XVFB_PID" ] || start_xvfb 1024 768
  "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  TARGET=$(find_window 255 239 15) && xdotool windowfocus --sync "$TARGET" &&
    expect_menu "$TARGET" "red white white" 5 || return 1
  [ "$1" = menu ] && return 0
  xdotool key Return && TARGET=$(find_window 400 300 15) && xdotool windowfocus --sync "$TARGET"
}

# ends_within SECONDS: waits for the game to end; when it does not, shows what is left of it.
ends_within() {
  local deadline=$((SECONDS + $1)) task shown=""
  while game_running && [ $SECONDS -lt "$deadline" ]; do sleep 0.05; done
  game_running || return 0
  for task in /proc/"$GAME_PID"/task/*; do
    [ -e "$task/stat" ] || continue
    shown=yes
    echo "     thread $(cat "$task/comm"): state $(awk '{print $3}' "$task/stat"), in $(cat "$task/wchan")"
  done 2>/dev/null
  [ -n "$shown" ] || echo "     no thread is left: the process is still being torn down"
}

one_line_of_its_own() {
  [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q '^kurpo: ' "$WORK/stderr" &&
    grep -q "$1" "$WORK/stderr"
}

# try NAME WHERE HOW EXPECTED: the game in WHERE loses its display by HOW; its line must say
# EXPECTED.
try() {
  local name=$1 where=$2 how=$3 expected=$4
  echo "# $name"
  if ! start_game "$where"; then
    fail "[$name] the game comes up"
    cat "$WORK/stderr"
    wait_exit 0
    return
  fi
  case "$how" in
    server-ends) stop_xvfb ;;
    connection-killed) xdotool windowkill "$TARGET" ;;
    window-destroyed) "$DESTROY_WINDOW" "$TARGET" ;;
  esac
  ends_within 5
  wait_exit 0
  check "[$name] the game ends with status 1 (got $EXIT_STATUS)" test "$EXIT_STATUS" = 1
  check "[$name] it says so in one line of its own" one_line_of_its_own "$expected"
  sed 's/^/     stderr: /' "$WORK/stderr"
}

try "the X server ends under the menu" menu server-ends "lost the connection to the X display"
try "the X server ends during play" game server-ends "lost the connection to the X display"
try "windowkill on the game window" game connection-killed "lost the connection to the X display"
try "another client destroys the menu" menu window-destroyed "on a window that is gone"
try "another client destroys the game window" game window-destroyed "on a window that is gone"

finish_checks
