#!/usr/bin/env bash
# The pause as a player meets it, in the real game under a real window manager (openbox): another
# window activated over the game, the game minimised and restored, each pausing it with the sign
# shown and keeping it paused until Space; Space held down for two seconds, three times; Space with
# a steering key held; Esc, then Esc again back to the menu, where Esc does nothing.
#
# Usage: pause.sh KURPO
set -uo pipefail

readonly KURPO=$1

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert compare xwininfo xev openbox

start_xvfb 1024 768
echo "# virtual screen $DISPLAY, 1024x768, under openbox"
start_openbox || { echo "FAIL - openbox does not start"; exit 1; }

shoot() { import -window "$GAME" "$WORK/$1.png" 2>/dev/null; }
# The sign's frame runs down the whole left edge of its panel, 224 yellow pixels at x = 40.
sign_shown() { shoot s && [ "$(pixels_of "$WORK/s.png" FFFF00 1x224+40+38)" = 224 ]; }
no_sign() { shoot s && [ "$(pixels_of "$WORK/s.png" FFFF00 1x224+40+38)" -lt 100 ]; }
# After one Esc a red band at the panel's foot says that Esc again leaves.
leave_band() { shoot s && [ "$(pixels_of "$WORK/s.png" C00000 10x4+45+232)" = 40 ]; }
# Paused: the frames stop, with the sign over them; in play: they move (the foam never stands
# still), with no sign.
paused() { still "$GAME" 10 && sign_shown; }
in_play() { moving "$GAME" 10 && no_sign; }

"$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
enter_first_game
check "a game runs, with no sign" in_play

echo "# another window over the game, then the game minimised and restored"
xev -geometry 200x150+0+0 >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=""
wait_for 10 bash -c "xdotool search --onlyvisible --name '^Event Tester\$' >/dev/null" &&
  OTHER=$(xdotool search --onlyvisible --name '^Event Tester$' | head -n1)
if [ -n "$OTHER" ]; then
  xdotool windowactivate --sync "$OTHER"
  check "another window activated over the game pauses it, with the sign" paused
  xdotool windowactivate --sync "$GAME"
  check "the game window back in front stays paused" paused
else
  fail "another program's window opens"
fi
xdotool windowminimize --sync "$GAME"
sleep 0.5
xdotool windowactivate --sync "$GAME" 2>/dev/null || xdotool windowmap --sync "$GAME"
wait_for 10 focused "$GAME"
check "minimised and restored, it is still paused, with the sign" paused
sleep 1
check "and a second later still" paused
xdotool key space
check "Space resumes it and the sign goes" in_play
xdotool key space
check "Space pauses it again" paused
xdotool key space
check "and resumes it" in_play
xdotool windowminimize --sync "$GAME"
sleep 0.5
xdotool windowactivate --sync "$GAME" 2>/dev/null || xdotool windowmap --sync "$GAME"
wait_for 10 focused "$GAME"
check "minimised while playing and restored: paused, with the sign" paused
xdotool key space
check "Space resumes it" in_play

echo "# a fish steered with a key held down: its repeats keep neither Space nor Esc from acting"
xdotool keydown j
sleep 1.5
xdotool key space
check "with J held, Space pauses" paused
xdotool key space
check "and resumes" in_play
xdotool key Escape
check "and Esc pauses" paused
xdotool keyup j
xdotool key space
check "Space resumes it" in_play

echo "# Space held down for two seconds, three times"
for hold in 1 2 3; do
  xdotool keydown space
  sleep 2
  xdotool keyup space
  if [ $((hold % 2)) = 1 ]; then
    check "Space held 2 s (time $hold) pauses once, and it stays paused" paused
  else
    check "Space held 2 s (time $hold) resumes once, and it stays running" in_play
  fi
done

echo "# Esc, then Esc again"
xdotool key Escape
check "Esc pauses, with the sign" paused
check "which now says that Esc again leaves" leave_band
xdotool key Escape
MENU=$(find_window 255 239 10)
check "Esc again goes back to the title menu" test -n "$MENU"
wait_for 10 focused "$MENU"
only_menu() { [ "$(xdotool search --onlyvisible --pid "$GAME_PID" | wc -l)" = 1 ]; }
check "the game window is hidden while the menu waits" wait_for 5 only_menu
check "the menu opens with line 1 red" expect_menu "$MENU" "red white white" 3
xdotool key Escape
sleep 0.5
check "Esc in the menu does nothing" expect_menu "$MENU" "red white white" 3
xdotool key Down Down Return
wait_exit 10
check "EXIT then ends the program with status 0 (status $EXIT_STATUS)" test "$EXIT_STATUS" = 0
check "the game wrote nothing to stderr" stderr_empty

finish_checks
