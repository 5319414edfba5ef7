#!/usr/bin/env bash
# The real game on a virtual X server, driven by real key presses and mouse clicks: the title menu's
# window, its keys, clicks and colours, the game window, closing either window (also while the menu
# pauses over its choice), EXIT, the processor used while the menu waits, and the start without a
# display. The menu and play checks run twice: on the bare X server, and under a window manager
# (openbox), where every window must take the keyboard focus as it appears, one click on a menu line
# must choose it, and the game window's frame must not resize or maximise it.
#
# Usage: game_on_screen.sh KURPO CLOSE_WINDOW
#   KURPO         the game
#   CLOSE_WINDOW  a helper that asks a window to close as a window manager's close button does
set -uo pipefail

readonly KURPO=$1
readonly CLOSE_WINDOW=$2

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert compare xwininfo xprop xev openbox

# --- The virtual screen -------------------------------------------------------------------------

readonly SCREEN_W=1024 SCREEN_H=768
start_xvfb "$SCREEN_W" "$SCREEN_H"
echo "# virtual screen $DISPLAY, ${SCREEN_W}x${SCREEN_H}"

# --- Helpers --------------------------------------------------------------------------------------

start_game() {
  "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

shown_windows() { xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | wc -l; }

# icon_is_clear_around WINDOW: the window's icon is 32 x 32, its top-left pixel fully clear and its
# middle one fully opaque.
icon_is_clear_around() {
  xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0 $1 $2 $530\n' _NET_WM_ICON |
    awk -F'[= ]' '{exit !($2 == 32 && $3 == 32 && int($4 / 16777216) == 0 &&
                          int($5 / 16777216) == 255)}'
}

# fish_right IMAGE: the rightmost column of yellow fish, below the HUD's row of life icons.
fish_right() {
  convert "$1" -crop 400x260+0+40 +repage -fill black +opaque '#FFFF00' -trim \
    -format '%[fx:page.x + w - 1]' info:
}

# sea_shown WINDOW: the window shows a game at sea, in game.png; SEA counts its sea-coloured pixels.
sea_shown() {
  SEA=0
  import -window "$1" "$WORK/game.png" 2>/dev/null || return 1
  SEA=$(pixels_of "$WORK/game.png" 007DF7)
  [ "$SEA" -ge 30000 ]
}

# swum_right WINDOW COLUMN: the window shows the fish's right edge at that column or beyond; TO is
# where it is.
swum_right() {
  import -window "$1" "$WORK/held.png" 2>/dev/null || return 1
  TO=$(fish_right "$WORK/held.png")
  [ "$TO" -ge "$2" ]
}

press() { # KEY...: one key press each, to the window that has the focus
  local key
  for key in "$@"; do xdotool key "$key"; done
}

# centred WINDOW WIDTH HEIGHT: the window has that client size and sits in the screen's middle.
centred() {
  local x y w h
  read -r x y w h <<<"$(geometry "$1")"
  [ "$w" = "$2" ] && [ "$h" = "$3" ] && near "$x" $(((SCREEN_W - $2) / 2)) &&
    near "$y" $(((SCREEN_H - $3) / 2))
}

# open_menu: starts the game and waits for its menu with line 1 red; sets MENU to the window.
# Nothing focuses it: the keys pressed next reach it only if it took the focus itself.
# On failure the game is ended.
open_menu() {
  start_game
  if MENU=$(find_window 255 239 15 "") && expect_menu "$MENU" "red white white" 3; then
    return 0
  fi
  cat "$WORK/stderr"
  wait_exit 0
  return 1
}

# focused WINDOW SECONDS: waits until the window has the keyboard focus.
focused() {
  local deadline=$((SECONDS + $2))
  while :; do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    [ $SECONDS -ge "$deadline" ] && break
    sleep 0.05
  done
  echo "     the focus is on $(xdotool getwindowfocus 2>/dev/null), not on $1"
  return 1
}

# has_size WINDOW WIDTH HEIGHT: the window's client area has that size.
has_size() {
  local w h
  read -r _ _ w h <<<"$(geometry "$1")"
  [ "$w" = "$2" ] && [ "$h" = "$3" ]
}

# size_is WINDOW WIDTH HEIGHT: the same, saying the size it has when it has another.
size_is() {
  has_size "$@" && return 0
  echo "     window $1 is $(geometry "$1" | cut -d' ' -f3- | sed 's/ / x /')"
  return 1
}

# sized_back WINDOW WIDTH HEIGHT: waits until the window is back at that size.
sized_back() { wait_for 5 has_size "$@" || size_is "$@"; }

# larger WINDOW WIDTH HEIGHT: the window's client area is larger than that.
larger() {
  local w h
  read -r _ _ w h <<<"$(geometry "$1")"
  [ "$w" -gt "$2" ] && [ "$h" -gt "$3" ]
}
# grown WINDOW WIDTH HEIGHT: waits until the window is larger than that.
grown() { wait_for 5 larger "$@"; }

# frame_box WINDOW -> "LEFT TOP RIGHT BOTTOM": the screen pixels of the frame the window manager put
# around the window, its last column and row included.
frame_box() {
  local x y w h l r t b
  read -r x y w h <<<"$(geometry "$1")"
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')"
  echo $((x - l)) $((y - t)) $((x + w + r - 1)) $((y + h + b - 1))
}

# What a player does to a window's frame under openbox's own settings. The maximise button is the
# second from the right of the title bar; the bottom-right corner of the frame is its resize grip.
# Each leaves the window manager a moment to act, for the checks that it leaves a window as it was;
# the checks that it changes one wait for the change.
click_maximise() {
  local left top right
  read -r left top right _ <<<"$(frame_box "$1")"
  xdotool mousemove $((right - 27)) $((top + 10)) click 1
  sleep 0.3
}
double_click_title() {
  local left top right
  read -r left top right _ <<<"$(frame_box "$1")"
  xdotool mousemove $(((left + right) / 2)) $((top + 10)) click --repeat 2 --delay 80 1
  sleep 0.3
}
drag_corner() {
  local right bottom
  read -r _ _ right bottom <<<"$(frame_box "$1")"
  xdotool mousemove "$right" "$bottom"
  xdotool mousedown 1
  for _ in 1 2 3 4 5 6; do
    xdotool mousemove_relative 10 10
    sleep 0.03
  done
  xdotool mouseup 1
  sleep 0.3
}

# start_other_window: a plain window of another program in the screen's top-left corner, away from
# the game's windows, to take the focus from them; sets OTHER. A second try if the first never
# shows, as a busy X server now and then keeps a new client waiting.
start_other_window() {
  open_other_window && return 0
  kill "$OTHER_PID" 2>/dev/null
  wait "$OTHER_PID" 2>/dev/null
  open_other_window
}

open_other_window() {
  xev -geometry 200x150+0+0 >/dev/null 2>&1 &
  OTHER_PID=$!
  local deadline=$((SECONDS + 10))
  OTHER=""
  while [ -z "$OTHER" ] && [ $SECONDS -lt "$deadline" ]; do
    sleep 0.05
    OTHER=$(xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null | head -n1)
  done
  [ -n "$OTHER" ] && return 0
  echo "     no window of xev is shown; its windows: $(xdotool search --name '^Event Tester$' | xargs)"
  kill -0 "$OTHER_PID" 2>/dev/null || echo "     xev has ended"
  return 1
}

# focus_other: gives the focus to the other window, as a click on it would.
focus_other() {
  if [ "$MODE" = openbox ]; then
    xdotool windowactivate --sync "$OTHER"
  else
    xdotool windowfocus --sync "$OTHER"
  fi
  focused "$OTHER" 5
}

# menu_and_play: the menu, its keys and clicks, the game window and its play, closing them, EXIT.
# MODE says where: "bare" or "openbox".
menu_and_play() {
  echo "# [$MODE] menu keys, a click on a line, the game window, its close button"
  if open_menu; then
    pass "[$MODE] the title menu opens with line 1 red, lines 2 and 3 white"
    check "[$MODE] the menu has the keyboard focus as it appears" focused "$MENU" 5
    check "[$MODE] the menu is 255 x 239 and centred (at $(geometry "$MENU"))" \
      centred "$MENU" 255 239
    check "[$MODE] only the menu is shown while it waits" test "$(shown_windows)" = 1
    if [ "$MODE" = bare ]; then
      check "the menu is kept out of the task bar" \
        bash -c "xprop -id $MENU _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR"
      before=$(cpu_ticks)
      sleep 2
      used=$(($(cpu_ticks) - before))
      echo "     processor time while the menu waited 2 s: $used ticks of $(getconf CLK_TCK) per second"
      check "the waiting menu uses next to no processor time (under 3 %)" \
        test $((used * 100)) -lt $((3 * 2 * $(getconf CLK_TCK)))
    fi

    press Down
    check "[$MODE] Down selects line 2" expect_menu "$MENU" "white red white" 3
    press Down
    check "[$MODE] Down again selects line 3" expect_menu "$MENU" "white white red" 3
    press Down
    check "[$MODE] Down from line 3 wraps to line 1" expect_menu "$MENU" "red white white" 3
    press Up
    check "[$MODE] Up from line 1 wraps to line 3" expect_menu "$MENU" "white white red" 3
    press Up
    check "[$MODE] Up selects line 2" expect_menu "$MENU" "white red white" 3
    press x Left
    sleep 0.2
    check "[$MODE] other keys leave the selection as it is" expect_menu "$MENU" "white red white" 3
    xdotool mousemove --window "$MENU" 20 20 click 1
    sleep 0.2
    check "[$MODE] a click beside the lines chooses nothing" expect_menu "$MENU" "white red white" 3

    # One click on line 1 while another program has the focus and line 2 is red: line 2 turns
    # white, line 1 blue during the pause.
    check "[$MODE] another window takes the focus from the menu" focus_other
    xdotool mousemove --window "$MENU" 130 176 click 1
    check "[$MODE] one click on line 1 of the unfocused menu turns it blue, the others white" \
      expect_menu "$MENU" "blue white white" 3
    if GAME=$(find_window 400 300 15 Kurpo); then
      pass "[$MODE] choosing 1PLAYER GAME shows the game window \"Kurpo\" with a 400 x 300 client area"
      check "[$MODE] the game window has the keyboard focus as it appears" focused "$GAME" 5
      if [ "$MODE" = bare ]; then
        check "the game window is centred (at $(geometry "$GAME"))" centred "$GAME" 400 300
      fi
      wait_for 5 sea_shown "$GAME"
      echo "     sea-coloured pixels: $SEA of 120000"
      check "[$MODE] the game window shows the sea colour (0,125,247)" test "$SEA" -ge 30000
      check "[$MODE] the menu is gone once the game runs" test "$(shown_windows)" = 1
      if [ "$MODE" = bare ]; then
        check "the game window cannot be resized (fixed 400 x 300)" \
          bash -c "xprop -id $GAME WM_NORMAL_HINTS | grep -q 'minimum size: 400 by 300' &&
                   xprop -id $GAME WM_NORMAL_HINTS | grep -q 'maximum size: 400 by 300'"
        # Motif hints: functions move (4) and close (32) only, so no minimise and no maximise button.
        check "the game window asks for no minimise and no maximise button" \
          bash -c "xprop -id $GAME _MOTIF_WM_HINTS | grep -q '= 0x3, 0x24,'"
        check "the game window has an icon of its own, 32 x 32, clear around the fish" \
          icon_is_clear_around "$GAME"
        before=$(cpu_ticks)
        sleep 1
        echo "     processor time while the game ran 1 s: $(($(cpu_ticks) - before)) ticks"
      else
        echo "     the frame: $(frame_box "$GAME") (left top right bottom)"
        click_maximise "$GAME"
        check "[$MODE] the maximise button leaves the game window at 400 x 300" size_is "$GAME" 400 300
        double_click_title "$GAME"
        check "[$MODE] a double click on the title bar leaves it at 400 x 300" size_is "$GAME" 400 300
        drag_corner "$GAME"
        check "[$MODE] dragging the frame's corner leaves it at 400 x 300" size_is "$GAME" 400 300
        check "[$MODE] the window manager offers neither resizing nor maximising it" \
          bash -c "! xprop -id $GAME _NET_WM_ALLOWED_ACTIONS | grep -Eq 'RESIZE|MAXIMIZE'"
      fi
      "$CLOSE_WINDOW" "$GAME"
      wait_exit 5
      check "[$MODE] closing the game window ends the program with status 0 (got $EXIT_STATUS)" \
        test "$EXIT_STATUS" = 0
    else
      fail "[$MODE] choosing 1PLAYER GAME shows the game window \"Kurpo\" with a 400 x 300 client area"
      wait_exit 0
    fi
  else
    fail "[$MODE] the title menu opens with line 1 red, lines 2 and 3 white"
  fi
  check "[$MODE] a normal run writes nothing to stderr" stderr_empty

  echo "# [$MODE] Enter chooses the red line; the game plays"
  if open_menu; then
    press Down Return
    check "[$MODE] Enter on line 2 turns it blue during the pause" \
      expect_menu "$MENU" "white blue white" 3
    if GAME=$(find_window 400 300 15 Kurpo); then
      pass "[$MODE] choosing 2PLAYERS GAME shows the game window"
      # Nothing focuses the game window here: the keys reach it because it took the focus itself.
      check "[$MODE] the game window has the keyboard focus as it appears" focused "$GAME" 5
      # A held key steers the fish; Space freezes the game and lets it go again.
      wait_for 5 sea_shown "$GAME"
      FROM=$(fish_right "$WORK/game.png")
      held=$SECONDS
      xdotool keydown j
      wait_for 5 swum_right "$GAME" $((FROM + 10))
      xdotool keyup j
      echo "     the fish's right edge: $FROM before holding J, $TO after $((SECONDS - held)) s or less"
      check "[$MODE] holding J swims the fish to the right" test "$TO" -ge $((FROM + 10))
      press space
      check "[$MODE] Space pauses: nothing moves while the game is paused" still "$GAME" 5
      press space
      check "[$MODE] Space again resumes the game" moving "$GAME" 5
      "$CLOSE_WINDOW" "$GAME"
      wait_exit 5
      check "[$MODE] closing the game window ends the program with status 0 (got $EXIT_STATUS)" \
        test "$EXIT_STATUS" = 0
    else
      fail "[$MODE] choosing 2PLAYERS GAME shows the game window"
      wait_exit 0
    fi
  else
    fail "[$MODE] the menu opens for the second run"
  fi

  echo "# [$MODE] closing the menu"
  if open_menu; then
    "$CLOSE_WINDOW" "$MENU"
    wait_exit 5
    check "[$MODE] closing the menu ends the program with status 0 (got $EXIT_STATUS)" \
      test "$EXIT_STATUS" = 0
  else
    fail "[$MODE] the menu opens for the third run"
  fi

  # The request comes while the program sleeps and is read only after the menu's window has gone.
  # Under the window manager it is Alt+F4, its own close key, on the focused menu.
  echo "# [$MODE] closing the menu while it pauses over its choice"
  if open_menu; then
    press Return
    if expect_menu "$MENU" "blue white white" 3; then
      if [ "$MODE" = openbox ]; then press alt+F4; else "$CLOSE_WINDOW" "$MENU"; fi
      wait_exit 5
      check "[$MODE] a close during the pause ends the program with status 0 (got $EXIT_STATUS)" \
        test "$EXIT_STATUS" = 0
    else
      fail "[$MODE] Enter on line 1 turns it blue during the pause"
      wait_exit 0
    fi
  else
    fail "[$MODE] the menu opens for the fourth run"
  fi

  echo "# [$MODE] EXIT"
  if open_menu; then
    press Up
    check "[$MODE] Up from line 1 selects EXIT" expect_menu "$MENU" "white white red" 3
    started=$(date +%s%N)
    press Return
    check "[$MODE] Enter on EXIT turns it blue during the pause" \
      expect_menu "$MENU" "white white blue" 3
    wait_exit 5
    took=$((($(date +%s%N) - started) / 1000000))
    check "[$MODE] EXIT ends the program with status 0 (got $EXIT_STATUS after $took ms)" \
      test "$EXIT_STATUS" = 0
    check "[$MODE] EXIT ends the program after the one-second pause, not before" test "$took" -ge 950
  else
    fail "[$MODE] the menu opens for the fifth run"
  fi
}

# --- On the bare X server -------------------------------------------------------------------------

MODE=bare
if start_other_window; then
  menu_and_play
else
  fail "another program's window opens"
fi
kill "$OTHER_PID" 2>/dev/null
wait "$OTHER_PID" 2>/dev/null
OTHER_PID=""

# --- Under a window manager -----------------------------------------------------------------------

MODE=openbox
# The window manager's own settings, whatever the user running the test has made of them.
if ! start_openbox; then
  fail "openbox manages the screen"
elif ! start_other_window; then
  fail "[$MODE] another program's window opens"
  cat "$WORK/openbox.log"
else
  # The frame actions below are tried first on a window that allows them, so that a test that
  # misses the frame cannot pass for a window that holds its size.
  read -r _ _ ow oh <<<"$(geometry "$OTHER")"
  click_maximise "$OTHER"
  check "[$MODE] the maximise button maximises a plain window" grown "$OTHER" "$ow" "$oh"
  double_click_title "$OTHER"
  check "[$MODE] a double click on its title bar gives it back its size" \
    sized_back "$OTHER" "$ow" "$oh"
  drag_corner "$OTHER"
  check "[$MODE] dragging its frame's corner makes it larger" grown "$OTHER" "$ow" "$oh"
  menu_and_play
fi

# --- No display ---------------------------------------------------------------------------------

echo "# no display"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr"
status=$?
echo "     stderr: $(cat "$WORK/stderr")"
check "without a display the program exits with status 1 (got $status)" test "$status" = 1
check "without a display it says so in one line" \
  bash -c "[ \$(wc -l <'$WORK/stderr') = 1 ] && grep -qi display '$WORK/stderr'"
check "without a display it writes nothing to stdout" test ! -s "$WORK/stdout"

# A display that is named but not there is no display either.
absent=$((${DISPLAY#:} + 100))
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done
env -u WAYLAND_DISPLAY DISPLAY=":$absent" timeout 10 "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr"
status=$?
echo "     stderr: $(cat "$WORK/stderr")"
check "with an absent display the program exits with status 1 (got $status)" test "$status" = 1
check "with an absent display it says so in one line" \
  bash -c "[ \$(wc -l <'$WORK/stderr') = 1 ] && grep -q ':$absent' '$WORK/stderr'"

finish_checks
