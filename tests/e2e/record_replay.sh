#!/usr/bin/env bash
# A recorded game as a player makes one, under a real window manager (openbox): a 1-player game
# steered by W A S D and the arrows, then left with Esc Esc, then a 2-player game whose window is
# closed, all with --record. The file holds both games; each key held shows in the records as the
# control it steers; kurpo-trace --replay plays the file to the very worlds the game recorded, and
# kurpo --replay shows it again in the game window and says the same.
#
# Usage: record_replay.sh KURPO KURPO_TRACE CLOSE_WINDOW
set -uo pipefail

readonly KURPO=$1
readonly TRACE=$2
readonly CLOSE_WINDOW=$3

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import convert compare xwininfo openbox

start_xvfb 1024 768
echo "# virtual screen $DISPLAY, 1024x768, under openbox"
start_openbox || { echo "FAIL - openbox does not start"; exit 1; }

readonly RECORDING="$WORK/games.rec"

"$KURPO" --record "$RECORDING" >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
enter_first_game
wait_for 10 focused "$GAME"

# Each key is held until the game has recorded a few ticks of it, and let go before the next.
ticks_recorded() { grep -c '^[0-9a-f][0-9a-f]*$' "$RECORDING" 2>/dev/null; }
recorded_since() { [ "$(ticks_recorded)" -ge $(($1 + $2)) ]; } # FROM TICKS
hold() { # KEY: holds it for at least four ticks of the game, then lets go for two
  local from
  from=$(ticks_recorded)
  xdotool keydown "$1"
  wait_for 5 recorded_since "$from" 5 || fail "the game records ticks while $1 is held"
  xdotool keyup "$1"
  wait_for 5 recorded_since "$from" 8
}
KEYS=(w a s d Up Down Left Right)
for key in "${KEYS[@]}"; do hold "$key"; done
xdotool key Escape
xdotool key Escape
MENU=$(find_window 255 239 15)
wait_for 10 focused "$MENU"
xdotool key Down Return
GAME=$(find_window 400 300 15 Kurpo)
wait_for 10 focused "$GAME"
for key in KP_8 Up y z; do hold "$key"; done
"$CLOSE_WINDOW" "$GAME"
wait_exit 10
check "closing the window ends the recording game with status 0" test "$EXIT_STATUS" = 0
check "and nothing on stderr" stderr_empty

check "the file holds two games, each with its end" \
  bash -c "[ \$(grep -c '^game ' '$RECORDING') = 2 ] && [ \$(grep -c '^end ' '$RECORDING') = 2 ]"
check "the first for 1 player, the second for 2" \
  bash -c "grep '^game ' '$RECORDING' | cut -d' ' -f3 | tr '\n' ' ' | grep -qx '1 2 '"
# Alone, W and the Up arrow hold up (bit 0), S and Down down (1), A and Left left (2), D and Right
# right (3); for two players the keypad's 8 is player 2's up (bit 5) and the Up arrow their blow
# (bit 9), Y player 1's up and Z player 1's blow (bit 4).
# held_runs GAME: the records a game held, a value for each run of ticks that held something.
held_runs() {
  awk -v game="$1" '/^game /{g++; next} g != game || !/^[0-9a-f]+$/ {next}
                    $0 != last && $0 != "0" {printf "%s ", $0} {last = $0}' "$RECORDING"
}
echo "     records held, game 1: $(held_runs 1); game 2: $(held_runs 2)"
check "alone, W A S D and then the arrows steer player 1 up, left, down, right" \
  test "$(held_runs 1)" = "1 4 2 8 1 2 4 8 "
check "for two, keypad 8 and the Up arrow are player 2's up and blow, Y and Z player 1's" \
  test "$(held_runs 2)" = "20 200 1 10 "

"$TRACE" --replay "$RECORDING" >"$WORK/trace.out" 2>"$WORK/trace.err"
TRACE_STATUS=$?
sed 's/^/     /' "$WORK/trace.err"
check "kurpo-trace --replay exits 0" test "$TRACE_STATUS" = 0
check "and agrees with both games" \
  test "$(grep -c '^kurpo-trace: game [12] of 2, [0-9]* ticks: the world agrees with the recording$' "$WORK/trace.err")" = 2

echo "# kurpo --replay shows the games again in the game window"
"$KURPO" --replay "$RECORDING" >"$WORK/stdout" 2>"$WORK/stderr" &
GAME_PID=$!
if GAME=$(find_window 400 300 15 Kurpo); then
  pass "the replay opens the game window, with no menu"
  check "the replay moves" moving "$GAME" 10
else
  fail "the replay opens the game window, with no menu"
fi
wait_exit 30
check "the replay ends by itself with status 0" test "$EXIT_STATUS" = 0
check "and says that both games agree" \
  test "$(grep -c '^kurpo: game [12] of 2, [0-9]* ticks: the world agrees with the recording$' "$WORK/stdout")" = 2
check "and nothing on stderr" stderr_empty

finish_checks
