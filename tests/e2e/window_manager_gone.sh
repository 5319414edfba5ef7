#!/usr/bin/env bash
# The window manager ends while the game is fullscreen under it: the window goes back to its own
# size and shows the whole frame there, not a corner of the blown-up one, and F11 still fills the
# bare screen and brings the window back. Whether SDL sees the window leave its frame as one event
# or three depends on timing, so the ending is tried several times, politely and not, on a screen
# where the window shows the frame as it is and on one where it shows it three times over.
#
# Usage: window_manager_gone.sh KURPO CLOSE_WINDOW
#   KURPO          the game
#   CLOSE_WINDOW   a helper that asks a window to close as a window manager's close button does
set -uo pipefail

readonly KURPO=$1
readonly CLOSE_WINDOW=$2

source "$(dirname "$0")/harness.sh"
need_tools Xvfb openbox xdotool import convert compare xwininfo xprop

export SDL_AUDIODRIVER=dummy

has_geometry() { [ "$(geometry "$GAME")" = "$1" ]; }

# Every picture is compared at the frame's own 400 x 300, each block of the window's or the
# screen's scale read as the one frame pixel it shows.
# window_shows PICTURE: the game window, at its own size, shows that frame.
window_shows() {
  import -window "$GAME" "$WORK/now.png" 2>/dev/null && has_geometry "$WINDOWED" &&
    convert "$WORK/now.png" -sample '400x300!' "$WORK/now1.png" && same_image "$WORK/now1.png" "$1"
}

# screen_shows_blown_up PICTURE: the screen shows the frame FULL_SCALE times over, centred.
screen_shows_blown_up() {
  local w=$((400 * FULL_SCALE)) h=$((300 * FULL_SCALE))
  import -window root "$WORK/screen.png" &&
    convert "$WORK/screen.png" -crop "${w}x$h+$(((SCREEN_W - w) / 2))+$(((SCREEN_H - h) / 2))" \
      +repage -sample '400x300!' "$WORK/inner.png" && same_image "$WORK/inner.png" "$1"
}

# start_paused_game: the game window up and paused, its picture in windowed.png.
start_paused_game() {
  "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  local menu
  if ! menu=$(find_window $((255 * SCALE)) $((239 * SCALE)) 15) ||
    ! xdotool windowfocus --sync "$menu" || ! sleep 0.2 || ! xdotool key Return ||
    ! GAME=$(find_window $((400 * SCALE)) $((300 * SCALE)) 15); then
    echo "     no game window came up"
    return 1
  fi
  # Shots of a large window are slow on a loaded machine: the waits for a picture are long.
  xdotool windowfocus --sync "$GAME"
  moving "$GAME" 10 || { echo "     the game window's picture does not move"; return 1; }
  xdotool key space
  still "$GAME" 10 || { echo "     the game window's picture does not stop after Space"; return 1; }
  convert "$WORK/still.png" -sample '400x300!' "$WORK/windowed.png"
}

# The screens: their size, the window's scale on them, and the frame's scale in fullscreen.
round=0
for screen in "1024 768 1 2 TERM KILL TERM" "2560 1440 3 4 KILL TERM"; do
  read -r SCREEN_W SCREEN_H SCALE FULL_SCALE signals <<<"$screen"
  stop_xvfb
  start_xvfb "$SCREEN_W" "$SCREEN_H"
  echo "# virtual screen $DISPLAY, ${SCREEN_W}x${SCREEN_H}"
  w=$((400 * SCALE)) h=$((300 * SCALE))
  WINDOWED="$(((SCREEN_W - w) / 2)) $(((SCREEN_H - h) / 2)) $w $h"
  for signal in $signals; do
    round=$((round + 1))
    name="round $round, ${SCREEN_W}x$SCREEN_H, openbox ended with SIG$signal"
    echo "# $name"
    if ! start_openbox; then
      fail "[$name] openbox starts"
      continue
    fi
    if ! start_paused_game; then
      fail "[$name] the paused game starts"
      cat "$WORK/stderr"
      wait_exit 0
      kill "$WM_PID"
      wait "$WM_PID" 2>/dev/null
      continue
    fi
    xdotool key F11
    check "[$name] F11 under openbox fills the screen" \
      wait_for 3 has_geometry "0 0 $SCREEN_W $SCREEN_H"
    check "[$name] the frame is blown up on the screen" \
      wait_for 3 screen_shows_blown_up "$WORK/windowed.png"

    kill -"$signal" "$WM_PID"
    wait "$WM_PID" 2>/dev/null
    WM_PID=""
    check "[$name] the window goes back to its own size in the middle" \
      wait_for 3 has_geometry "$WINDOWED"
    check "[$name] it shows the whole frame, not a corner of the blown-up one" \
      wait_for 3 window_shows "$WORK/windowed.png"
    sleep 0.5
    check "[$name] and goes on showing it" window_shows "$WORK/windowed.png"

    # With no window manager nothing has the keyboard until a window is given it.
    xdotool windowfocus --sync "$GAME"
    xdotool key F11
    check "[$name] F11 on the bare screen fills it again" \
      wait_for 3 has_geometry "0 0 $SCREEN_W $SCREEN_H"
    check "[$name] the frame is blown up on the bare screen" \
      wait_for 3 screen_shows_blown_up "$WORK/windowed.png"
    xdotool key F11
    check "[$name] F11 brings the window back" wait_for 3 has_geometry "$WINDOWED"
    check "[$name] showing the whole frame" wait_for 3 window_shows "$WORK/windowed.png"

    "$CLOSE_WINDOW" "$GAME"
    wait_exit 3
    check "[$name] closing the window ends the program with status 0 (got $EXIT_STATUS)" \
      test "$EXIT_STATUS" = 0
    check "[$name] the run wrote nothing to stderr" test ! -s "$WORK/stderr"
  done
done

finish_checks
