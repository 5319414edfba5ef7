#!/usr/bin/env bash
# The real game under a window manager that loses the first request to map each window, as openbox
# does while it is still starting: SDL waits for a window to be mapped with no time limit, so the
# game once never showed its menu. Both windows must come up, and play and closing work as ever;
# then the same beside an openbox started at the same moment as the game.
#
# Usage: lost_map_request.sh KURPO FORGETFUL_WM CLOSE_WINDOW
set -uo pipefail

readonly KURPO=$1
readonly FORGETFUL_WM=$2
readonly CLOSE_WINDOW=$3

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert xwininfo

start_xvfb 1024 768
echo "# virtual screen $DISPLAY"

# Openbox and the game started at one moment, as a session's start-up file may start them: the
# game's first map request comes while openbox is starting.
if command -v openbox >/dev/null; then
  echo "# openbox and the game started together"
  XDG_CONFIG_HOME="$WORK/config" openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  if menu=$(find_window 255 239 10); then
    pass "[openbox starting] the menu comes up"
    "$CLOSE_WINDOW" "$menu"
    wait_exit 5
    check "[openbox starting] closing the menu ends the program with status 0 (got $EXIT_STATUS)" \
      test "$EXIT_STATUS" = 0
  else
    fail "[openbox starting] the menu comes up"
    wait_exit 0
  fi
  check "[openbox starting] the run wrote nothing to stderr" stderr_empty
else
  echo "# openbox is not installed: no start beside it"
fi

echo "# under a window manager that loses each first map request"
if [ -n "$WM_PID" ]; then
  kill "$WM_PID"
  wait "$WM_PID" 2>/dev/null
fi
"$FORGETFUL_WM" >"$WORK/wm.out" 2>&1 &
WM_PID=$!
if ! wait_for 10 grep -qx managing "$WORK/wm.out"; then
  echo "FAIL - the forgetful window manager does not start:"
  cat "$WORK/wm.out"
  exit 1
fi

"$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
if menu=$(find_window 255 239 10); then
  pass "the menu comes up"
  xdotool windowfocus --sync "$menu"
  check "the menu answers its keys" expect_menu "$menu" "red white white" 5
  xdotool key Return
  if game=$(find_window 400 300 10); then
    pass "the game window comes up for the game chosen"
    xdotool windowfocus --sync "$game"
    check "the game runs in it" moving "$game" 5
    "$CLOSE_WINDOW" "$game"
    wait_exit 5
    check "closing the game window ends the program with status 0 (got $EXIT_STATUS)" \
      test "$EXIT_STATUS" = 0
  else
    fail "the game window comes up for the game chosen"
  fi
else
  fail "the menu comes up"
fi
check "the run wrote nothing to stderr" stderr_empty

finish_checks
