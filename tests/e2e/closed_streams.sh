#!/usr/bin/env bash
# The real game started with its standard streams closed, as a launcher or a daemon may start it:
# the menu still comes up and EXIT still ends the program. With stderr closed the display's socket
# once took descriptor 2, so the line saying the game plays silently went into the X protocol and
# the game hung before its first window; with stdout and stderr closed EXIT hung.
#
# Usage: closed_streams.sh KURPO
set -uo pipefail

readonly KURPO=$1

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert xwininfo

start_xvfb 1024 768
echo "# virtual screen $DISPLAY"
# No sound device and no chosen driver: the game says on stderr that it plays silently, the very
# line that once went into the display's socket.
unset SDL_AUDIODRIVER

# start_closed CLOSED: starts the game with those streams closed ("2", "1 2" or "0 1 2").
start_closed() {
  case "$1" in
    "2") "$KURPO" </dev/null >/dev/null 2>&- & ;;
    "1 2") "$KURPO" </dev/null >&- 2>&- & ;;
    "0 1 2") "$KURPO" <&- >&- 2>&- & ;;
  esac
  GAME_PID=$!
}

for closed in "2" "1 2" "0 1 2"; do
  echo "# descriptors $closed closed"
  start_closed "$closed"
  if menu=$(find_window 255 239 15) && xdotool windowfocus --sync "$menu" &&
    expect_menu "$menu" "red white white" 5; then
    pass "[$closed closed] the menu comes up"
    xdotool key Up
    if expect_menu "$menu" "white white red" 3; then
      xdotool key Return
      wait_exit 5
      check "[$closed closed] EXIT ends the program with status 0 (got $EXIT_STATUS)" \
        test "$EXIT_STATUS" = 0
    else
      fail "[$closed closed] Up selects EXIT"
      wait_exit 0
    fi
  else
    fail "[$closed closed] the menu comes up"
    wait_exit 0
  fi
done

finish_checks
