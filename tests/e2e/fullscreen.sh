#!/usr/bin/env bash
# Fullscreen in the real game on a virtual X server, first bare and then under a window manager:
# F11 and Alt+Enter fill the screen with the frame at a whole-number scale, centred on black, each
# game pixel a square block; the pointer hides; the same keys bring the 400 x 300 window back where
# it was; the game never sees these keys, and its tick and pause go on untouched; in the title menu
# they do nothing; closing still ends the program.
#
# Usage: fullscreen.sh KURPO CLOSE_WINDOW POINTER_SHOWN
#   KURPO          the game
#   CLOSE_WINDOW   a helper that asks a window to close as a window manager's close button does
#   POINTER_SHOWN  a helper that prints "shown" or "hidden" for the pointer where it is
set -uo pipefail

readonly KURPO=$1
readonly CLOSE_WINDOW=$2
readonly POINTER_SHOWN=$3

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert compare xwininfo xprop

# --- The virtual screen: not a multiple of the frame in both directions --------------------------

readonly SCREEN_W=1024 SCREEN_H=768
readonly SCALE=2 FRAME_X=112 FRAME_Y=84 # (1024 - 800) / 2, (768 - 600) / 2
start_xvfb "$SCREEN_W" "$SCREEN_H"
echo "# virtual screen $DISPLAY, ${SCREEN_W}x${SCREEN_H}"

# --- Helpers --------------------------------------------------------------------------------------

# wait_geometry WINDOW "X Y W H" SECONDS: waits until the window has that geometry.
wait_geometry() {
  local deadline=$((SECONDS + $3))
  while [ "$(geometry "$1")" != "$2" ]; do
    [ $SECONDS -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# blown_up SCREEN FRAME: the screen shows the frame blown up SCALE times at FRAME_X, FRAME_Y, every
# block one frame pixel, and black everywhere else.
blown_up() {
  convert "$2" -sample $((SCALE * 100))% "$WORK/expected.png"
  convert "$1" -crop $((400 * SCALE))x$((300 * SCALE))+$FRAME_X+$FRAME_Y +repage "$WORK/inner.png"
  same_image "$WORK/inner.png" "$WORK/expected.png" || return 1
  local outside
  outside=$(convert "$1" -fill black -draw \
    "rectangle $FRAME_X,$FRAME_Y $((FRAME_X + 400 * SCALE - 1)),$((FRAME_Y + 300 * SCALE - 1))" \
    -format '%[fx:maxima]' info:)
  [ "$outside" = 0 ]
}

# A window shows its client area; in fullscreen the window is the screen.
shot_window_of() { import -window "$1" "$2"; }
shot_window() { shot_window_of "$GAME" "$1"; }

# menu_unmoved BEFORE AFTER: the menu looks the same and no game window has come up.
menu_unmoved() { same_image "$1" "$2" && ! find_window 400 300 1 >/dev/null; }

# screen_moves SECONDS: the screen changes from one look to the next within that time.
screen_moves() { moving root "$1"; }
shot_screen() { import -window root "$1"; }

# screen_blown_up FRAME: a shot of the screen, in full.png, shows the frame as blown_up says.
screen_blown_up() { shot_screen "$WORK/full.png" && blown_up "$WORK/full.png" "$1"; }

# window_shows WINDOW PICTURE: a shot of the window, in shown.png, is that picture.
window_shows() { shot_window_of "$1" "$WORK/shown.png" && same_image "$WORK/shown.png" "$2"; }

pointer_is() { test "$("$POINTER_SHOWN")" = "$1"; } # shown or hidden

# start_paused_game: starts the game, picks one player and pauses; sets GAME, WINDOWED (its geometry)
# and the windowed picture windowed.png. On failure the game is ended.
start_paused_game() {
  "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  local menu
  if menu=$(find_window 255 239 15) && xdotool windowfocus --sync "$menu" &&
    expect_menu "$menu" "red white white" 5; then
    # The menu has no fullscreen: its keys neither choose a line nor change the menu.
    shot_window_of "$menu" "$WORK/menu0.png"
    xdotool key alt+Return F11
    sleep 0.5
    shot_window_of "$menu" "$WORK/menu1.png"
    check "Alt+Enter and F11 in the menu leave it as it is, with no game started" \
      menu_unmoved "$WORK/menu0.png" "$WORK/menu1.png"
  fi
  if [ -n "${menu:-}" ] && xdotool key Return && GAME=$(find_window 400 300 15) &&
    xdotool windowfocus --sync "$GAME" && moving "$GAME" 5; then
    xdotool key space
    if still "$GAME" 5; then
      WINDOWED=$(geometry "$GAME")
      mv "$WORK/still.png" "$WORK/windowed.png"
      return 0
    fi
  fi
  cat "$WORK/stderr"
  wait_exit 0
  return 1
}

# --- One run of the checks, with or without a window manager --------------------------------------

run_checks() { # NAME
  echo "# fullscreen $1"
  if ! start_paused_game; then
    fail "the game starts and shows its window ($1)"
    return
  fi
  pass "the game window is up and paused, at $WINDOWED"
  read -r wx wy _ _ <<<"$WINDOWED"
  if [ "$1" = "on a bare X server" ]; then
    check "it starts windowed, 400 x 300 and centred" \
      bash -c "[ '$WINDOWED' = '$(((SCREEN_W - 400) / 2)) $(((SCREEN_H - 300) / 2)) 400 300' ]"
  fi

  xdotool key F11
  check "after F11 the window covers the screen" \
    wait_geometry "$GAME" "0 0 $SCREEN_W $SCREEN_H" 5
  check "the frame fills the screen ${SCALE} times over, centred on black, in square blocks" \
    wait_for 5 screen_blown_up "$WORK/windowed.png"
  cp "$WORK/full.png" "$WORK/full1.png"
  xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H / 2))
  check "the pointer is hidden over the fullscreen game" wait_for 3 pointer_is hidden

  # Enter alone belongs to the game, which does nothing with it; the pause stays.
  xdotool key Return
  sleep 0.5
  shot_screen "$WORK/full2.png"
  check "Enter in fullscreen changes nothing and the game stays paused" \
    same_image "$WORK/full1.png" "$WORK/full2.png"

  xdotool key alt+Return
  check "Alt+Enter brings back the 400 x 300 window where it was" \
    wait_geometry "$GAME" "$WINDOWED" 5
  if [ "$1" != "on a bare X server" ]; then
    check "the window is centred across the screen" near "$wx" $(((SCREEN_W - 400) / 2))
  fi
  check "the window shows the same paused frame as before" \
    wait_for 5 window_shows "$GAME" "$WORK/windowed.png"
  xdotool mousemove --window "$GAME" 200 150
  check "the pointer shows again over the window" wait_for 3 pointer_is shown

  xdotool key Return
  sleep 0.5
  shot_window "$WORK/back2.png"
  check "Enter in the window changes nothing and the game stays paused" \
    same_image "$WORK/windowed.png" "$WORK/back2.png"

  # The tick goes on through the switch: Space resumes, and the fullscreen frame moves.
  xdotool key alt+Return
  wait_geometry "$GAME" "0 0 $SCREEN_W $SCREEN_H" 5
  # The next key comes as soon as the window has its new size: the switch must not lose it.
  xdotool key space
  check "Space still pauses and resumes in fullscreen: the game runs on" screen_moves 3
  xdotool key F11
  check "F11 brings back the window from a running game" wait_geometry "$GAME" "$WINDOWED" 5

  xdotool key F11
  wait_geometry "$GAME" "0 0 $SCREEN_W $SCREEN_H" 5
  if [ "$1" = "on a bare X server" ]; then
    "$CLOSE_WINDOW" "$GAME"
    wait_exit 5
    check "closing the fullscreen window ends the program with status 0 (got $EXIT_STATUS)" \
      test "$EXIT_STATUS" = 0
  else
    xdotool key alt+F4
    wait_exit 5
    check "Alt+F4 on the fullscreen window ends the program with status 0 (got $EXIT_STATUS)" \
      test "$EXIT_STATUS" = 0
  fi
  check "the run wrote nothing to stderr" stderr_empty
}

run_checks "on a bare X server"

if ! command -v openbox >/dev/null; then
  echo "# openbox is not installed: no run under a window manager"
elif start_openbox; then
  run_checks "under a window manager"
else
  fail "openbox manages the screen"
fi

finish_checks
