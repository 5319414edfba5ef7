#!/usr/bin/env bash
# Windows that fit a big screen, on a 2560 x 1440 virtual screen under openbox: both windows open
# at 3 x, centred, every game pixel a sharp 3 x 3 square; a click lands on the menu line under it;
# Ctrl+= and Ctrl+- (and Ctrl with the keypad's + and -) step the scale between 1 x and 3 x, the
# window staying centred; fullscreen is left alone by them.
#
# Usage: scale.sh KURPO
set -uo pipefail

readonly KURPO=$1

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert compare xwininfo openbox

readonly SCREEN_W=2560 SCREEN_H=1440
start_xvfb "$SCREEN_W" "$SCREEN_H"
echo "# virtual screen $DISPLAY, ${SCREEN_W}x${SCREEN_H}, under openbox"
start_openbox || { echo "FAIL - openbox does not start"; exit 1; }

# sized_centred WINDOW WIDTH HEIGHT: the client area has that size, and the window with its frame
# is in the middle of the screen (the frame's title bar may push the client a little down).
sized_centred() {
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  if [ "$w" = "$2" ] && [ "$h" = "$3" ] && near "$x" $(((SCREEN_W - $2) / 2)) &&
    [ "$y" -ge $(((SCREEN_H - $3) / 2 - 2)) ] && [ "$y" -le $(((SCREEN_H - $3) / 2 + 30)) ]; then
    return 0
  fi
  return 1
}
# becomes WINDOW WIDTH HEIGHT: waits until the window is of that size and centred.
becomes() {
  wait_for 5 sized_centred "$@" && return 0
  echo "     the window is $(geometry "$1") (x y width height)"
  return 1
}
# sharp WINDOW SCALE: a shot of the window is made of SCALE x SCALE blocks of one colour each: the
# image taken down to one pixel a block and blown up again gives back the shot exactly.
sharp() {
  local w h
  read -r _ _ w h <<<"$(geometry "$1")"
  import -window "$1" "$WORK/sharp.png" 2>/dev/null &&
    convert "$WORK/sharp.png" -sample $((w / $2))x$((h / $2))! -sample "${w}x${h}!" "$WORK/back.png" &&
    same_image "$WORK/sharp.png" "$WORK/back.png"
}
# menu_at_scale WINDOW SCALE "COLOURS": the menu's lines, read from a shot taken down to 1 x.
menu_at_scale() {
  import -window "$1" "$WORK/big.png" 2>/dev/null &&
    convert "$WORK/big.png" -sample 255x239! "$WORK/menu1.png" &&
    [ "$(menu_colours "$WORK/menu1.png")" = "$3" ]
}

SDL_AUDIODRIVER=dummy "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
if ! MENU=$(find_window 765 717 15); then
  cat "$WORK/stderr"
  echo "FAIL - no title menu of 765 x 717 (3 x 255 x 239): $(xdotool search --onlyvisible --pid "$GAME_PID" | xargs)"
  exit 1
fi
pass "the title menu opens at 3 x, 765 x 717"
check "centred on the screen (at $(geometry "$MENU"))" becomes "$MENU" 765 717
check "its pixels are sharp 3 x 3 squares" sharp "$MENU" 3
check "its lines read red, white, white" wait_for 5 menu_at_scale "$MENU" 3 "red white white"

echo "# the scale keys in the menu"
xdotool key ctrl+minus
check "Ctrl+- makes the menu 2 x, still centred" becomes "$MENU" 510 478
check "with sharp 2 x 2 pixels" sharp "$MENU" 2
xdotool key ctrl+equal
check "Ctrl+= makes it 3 x again" becomes "$MENU" 765 717

# Line 2 ("2PLAYERS GAME") has its middle at (130, 196) in the menu's own pixels.
xdotool mousemove --window "$MENU" $((130 * 3)) $((196 * 3)) click 1
check "a click on line 2's scaled place chooses line 2" \
  wait_for 2 menu_at_scale "$MENU" 3 "white blue white"
if ! GAME=$(find_window 1200 900 15 Kurpo); then
  echo "FAIL - no game window of 1200 x 900 (3 x 400 x 300): $(xdotool search --onlyvisible --pid "$GAME_PID" | xargs)"
  exit 1
fi
pass "the game window opens at 3 x, 1200 x 900, the menu's scale"
check "centred on the screen (at $(geometry "$GAME"))" becomes "$GAME" 1200 900
# Two players: two red shield bars at the top, one in each half, at x 0 and 200 in game pixels.
two_bars() {
  import -window "$GAME" "$WORK/game.png" 2>/dev/null &&
    [ "$(pixels_of "$WORK/game.png" FF0000 60x48+0+48)" = 2880 ] &&
    [ "$(pixels_of "$WORK/game.png" FF0000 60x48+600+48)" = 2880 ]
}
check "the game has two players, as clicked" wait_for 5 two_bars
check "its pixels are sharp 3 x 3 squares" sharp "$GAME" 3

echo "# the scale keys in the game"
for step in "ctrl+minus 800 600 2" "ctrl+minus 400 300 1" "ctrl+minus 400 300 1" \
  "ctrl+equal 800 600 2" "ctrl+equal 1200 900 3" "ctrl+equal 1200 900 3" \
  "ctrl+KP_Subtract 800 600 2" "ctrl+KP_Add 1200 900 3"; do
  read -r key w h scale <<<"$step"
  xdotool key "$key"
  check "$key: the game window is ${w} x ${h} (${scale} x), centred" becomes "$GAME" "$w" "$h"
done
xdotool key minus equal KP_Subtract KP_Add
sleep 0.5
check "a minus or equals without Ctrl leaves the size alone" sized_centred "$GAME" 1200 900
check "still sharp at 3 x" sharp "$GAME" 3

echo "# fullscreen"
xdotool key F11
check "F11 fills the screen" becomes "$GAME" "$SCREEN_W" "$SCREEN_H"
xdotool key ctrl+minus
sleep 0.5
check "Ctrl+- leaves fullscreen as it is" sized_centred "$GAME" "$SCREEN_W" "$SCREEN_H"
xdotool key F11
check "F11 again gives the 3 x window back" becomes "$GAME" 1200 900

xdotool key ctrl+minus
becomes "$GAME" 800 600 >/dev/null
xdotool key Escape Escape
if MENU=$(find_window 510 478 10); then
  pass "after Ctrl+- in the game, Esc Esc brings the menu back at 2 x, the game's scale"
  check "centred" becomes "$MENU" 510 478
else
  fail "the menu comes back at 2 x: $(xdotool search --onlyvisible --pid "$GAME_PID" | xargs)"
fi
xdotool key Down Down Return
wait_exit 10
check "EXIT ends the program with status 0 (status $EXIT_STATUS)" test "$EXIT_STATUS" = 0
check "the game wrote nothing to stderr" stderr_empty

finish_checks
