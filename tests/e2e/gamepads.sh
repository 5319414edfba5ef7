#!/usr/bin/env bash
# Virtual gamepads in the real game on a virtual X server: two pads work the title menu, steer the
# two fish and pause; a pad that leaves frees its place for the next one.
#
# Usage: gamepads.sh GAME_WITH_PADS
#   GAME_WITH_PADS  the game with scripted virtual pads (commands on its standard input)
set -uo pipefail

readonly GAME_WITH_PADS=$1

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert compare xwininfo

start_xvfb 1024 768
echo "# virtual screen $DISPLAY"

# The pads' script goes through a pipe this script holds open while single commands come and go;
# the game answers each command with a line once the pad has taken it.
mkfifo "$WORK/pads" "$WORK/done"
"$GAME_WITH_PADS" <"$WORK/pads" >"$WORK/done" 2>"$WORK/stderr" &
GAME_PID=$!
exec 6>"$WORK/pads" 5<"$WORK/done"
# A game that has ended leaves no reader on the pipe: a command then fails rather than ending the
# script with SIGPIPE, and the failure says how the game ended.
trap '' PIPE
pad() {
  local answer=""
  if echo "$*" >&6 2>/dev/null && read -r -t 10 answer <&5 &&
    [ "$answer" = "done $*" ]; then
    return 0
  fi
  echo "     the pads did not take \"$*\" (answer: ${answer:-none})"
  if ! game_running; then
    wait_exit 0
    echo "     the game has ended with status $EXIT_STATUS; its stderr:"
    sed 's/^/     /' "$WORK/stderr"
  fi
  return 1
}

# The yellow of the fish, below the HUD: its box as "LEFT TOP RIGHT BOTTOM" in one screenshot.
fish_box() {
  convert "$1" -crop 400x260+0+40 +repage -fill black +opaque '#FFFF00' -trim \
    -format '%[fx:page.x] %[fx:page.y + 40] %[fx:page.x + w - 1] %[fx:page.y + 40 + h - 1]' info:
}

# fish_seen WINDOW IMAGE: a shot of the window into that image shows yellow fish, their box in FISH.
fish_seen() {
  FISH=""
  import -window "$1" "$2" 2>/dev/null || return 1
  [ "$(pixels_of "$2" FFFF00 400x260+0+40)" -gt 0 ] && FISH=$(fish_box "$2")
}

# steered WINDOW RIGHT BOTTOM: the fish have reached that column on the right and that row below.
steered() {
  local r b
  fish_seen "$1" "$WORK/steered.png" || return 1
  read -r _ _ r b <<<"$FISH"
  [ "$r" -ge "$2" ] && [ "$b" -ge "$3" ]
}

# swum_left WINDOW RIGHT: the rightmost yellow has come back to that column or further left.
swum_left() {
  local r
  fish_seen "$1" "$WORK/after.png" || return 1
  read -r _ _ r _ <<<"$FISH"
  [ "$r" -le "$2" ]
}

# --- The menu ------------------------------------------------------------------------------------

if ! MENU=$(find_window 255 239 15); then
  cat "$WORK/stderr"
  echo "FAIL - the title menu opens"
  exit 1
fi
pad plug 1
pad plug 2
xdotool windowfocus --sync "$MENU"
check "the menu opens with line 1 red" expect_menu "$MENU" "red white white" 3

before=$(cpu_ticks)
sleep 2
used=$(($(cpu_ticks) - before))
echo "     processor time while the menu waited 2 s with two pads: $used ticks of $(getconf CLK_TCK)"
check "two pads cost the waiting menu next to no processor time (under 3 %)" \
  test $((used * 100)) -lt $((3 * 2 * $(getconf CLK_TCK)))

pad button 2 down 1
check "the second pad's D-pad Down selects line 2" expect_menu "$MENU" "white red white" 3
pad button 2 down 0
pad axis 1 y -30000
check "the first pad's stick Up selects line 1" expect_menu "$MENU" "red white white" 3
pad axis 1 y 0
sleep 0.3
pad axis 1 y 4000
sleep 0.3
check "a stick inside its dead zone moves nothing" expect_menu "$MENU" "red white white" 1
pad axis 1 y 30000
check "the stick Down selects line 2" expect_menu "$MENU" "white red white" 3
pad axis 1 y 0
pad button 1 a 1
check "A chooses the red line" expect_menu "$MENU" "white blue white" 3
pad button 1 a 0

# --- Two players ---------------------------------------------------------------------------------

if ! GAME=$(find_window 400 300 15); then
  fail "choosing 2PLAYERS GAME with a pad shows the game window"
  exit 1
fi
pass "choosing 2PLAYERS GAME with a pad shows the game window"
xdotool windowfocus --sync "$GAME"
wait_for 5 fish_seen "$GAME" "$WORK/start.png"
read -r l0 t0 r0 b0 <<<"$FISH"
pad button 1 right 1
pad axis 2 y 30000
wait_for 5 steered "$GAME" $((r0 + 20)) $((b0 + 20))
pad button 1 right 0
pad axis 2 y 0
read -r l1 t1 r1 b1 <<<"$FISH"
echo "     the fish: $l0 $t0 $r0 $b0 at the start, $l1 $t1 $r1 $b1 after the pads steered"
check "the first pad swims a fish to the right" test "$r1" -ge $((r0 + 20))
check "the second pad's stick swims the other fish down" test "$b1" -ge $((b0 + 20))
check "each pad steers its own fish: one fish stays on the left" test "$l1" -le $((l0 + 4))

pad button 2 start 1
check "Start on the second pad pauses" still "$GAME" 5
pad button 2 start 0
pad button 1 start 1
check "Start on the first pad resumes" moving "$GAME" 5
pad button 1 start 0

# --- A pad leaves, another comes ------------------------------------------------------------------

pad unplug 1
pad plug 3
fish_seen "$GAME" "$WORK/before.png"
read -r _ _ r2 _ <<<"$FISH"
pad button 3 left 1
wait_for 5 swum_left "$GAME" $((r2 - 20))
pad button 3 left 0
read -r l3 _ r3 _ <<<"$FISH"
echo "     rightmost yellow $r2 before the new pad held Left, $r3 after"
check "a pad plugged in after the first one left steers player 1" test "$r3" -le $((r2 - 20))

if [ -s "$WORK/stderr" ]; then
  fail "the run wrote nothing to stderr"
  cat "$WORK/stderr"
else
  pass "the run wrote nothing to stderr"
fi

finish_checks
