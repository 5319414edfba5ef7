#!/usr/bin/env bash
# One game on two machines, both on one virtual X server: kurpo --host with its own relay prints
# where to join, kurpo --join plays player 2, each steered by player 1's keys in its own window.
# The host's window losing the focus pauses both and the guest's Space goes on; both record the
# very same file, which kurpo-trace --replay plays to the same worlds; closing the guest's window
# ends both with status 0, and the host says that player 2 left.
#
# Usage: two_machines.sh KURPO KURPO_TRACE CLOSE_WINDOW
set -uo pipefail

readonly KURPO=$1
readonly TRACE=$2
readonly CLOSE_WINDOW=$3

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool xwininfo

start_xvfb 1024 768
echo "# virtual screen $DISPLAY, 1024x768, no window manager"

"$KURPO" --host --record "$WORK/host.rec" >"$WORK/host.out" 2>"$WORK/host.err" &
GAME_PID=$!
readonly HOST_PID=$GAME_PID
wait_for 10 grep -q 'player 2 joins with kurpo --join ws://127\.0\.0\.1:[0-9]*/room/' \
  "$WORK/host.out" || { cat "$WORK/host.err"; echo "FAIL - the host prints no room"; exit 1; }
URL=$(sed -n 's/^kurpo: room [0-9A-Z]* at ws:[^ ]*: player 2 joins with kurpo --join \(ws:.*\)$/\1/p' \
  "$WORK/host.out")
echo "     $(cat "$WORK/host.out")"
HOST_WIN=$(find_window 400 300 15 Kurpo) || { echo "FAIL - the host opens no window"; exit 1; }

"$KURPO" --join "$URL" --record "$WORK/guest.rec" >"$WORK/guest.out" 2>"$WORK/guest.err" &
OTHER_PID=$!
GUEST_WIN=$(GAME_PID=$OTHER_PID find_window 400 300 15 Kurpo) ||
  { cat "$WORK/guest.err"; echo "FAIL - the guest opens no window"; exit 1; }

ticks() { grep -c '^[0-9a-f][0-9a-f]*$' "$1" 2>/dev/null; } # RECORDING
grown() { [ "$(ticks "$1")" -ge "$2" ]; }                     # RECORDING TICKS
# still_for RECORDING: no tick recorded in half a second, as in a pause.
still_for() {
  local before
  before=$(ticks "$1")
  sleep 0.5
  [ "$(ticks "$1")" = "$before" ]
}
hold() { # WINDOW KEY: holds the key in that window while both record five ticks
  local from
  xdotool windowfocus --sync "$1" 2>/dev/null
  # The window that had the focus paused both as it lost it; this one's Space goes on.
  if wait_for 2 still_for "$WORK/host.rec"; then xdotool key --window "$1" space; fi
  from=$(ticks "$WORK/host.rec")
  xdotool keydown --window "$1" "$2"
  wait_for 10 grown "$WORK/host.rec" $((from + 5)) || fail "the game plays on while $2 is held"
  xdotool keyup --window "$1" "$2"
}

check "both seats play: the host records ticks" wait_for 15 grown "$WORK/host.rec" 10
check "and so does the guest" wait_for 10 grown "$WORK/guest.rec" 10

hold "$HOST_WIN" d
# The host's window loses the focus to the guest's: the game pauses on both machines.
xdotool windowfocus --sync "$GUEST_WIN"
check "the host's window losing the focus pauses the host" wait_for 10 still_for "$WORK/host.rec"
check "and the guest" still_for "$WORK/guest.rec"
paused_at=$(ticks "$WORK/host.rec")
xdotool key --window "$GUEST_WIN" space
check "the guest's Space goes on for both" wait_for 10 grown "$WORK/host.rec" $((paused_at + 3))
hold "$GUEST_WIN" a

"$CLOSE_WINDOW" "$GUEST_WIN"
GAME_PID=$OTHER_PID wait_exit 15
GUEST_STATUS=$EXIT_STATUS
GAME_PID=$HOST_PID
wait_exit 15
HOST_STATUS=$EXIT_STATUS
check "closing the guest's window ends the guest with status 0" test "$GUEST_STATUS" = 0
check "and the host, with status 0" test "$HOST_STATUS" = 0
check "the host says that player 2 left" grep -qx 'kurpo: player 2 left the game' "$WORK/host.out"
for side in host guest; do
  [ -s "$WORK/$side.err" ] && sed "s/^/     $side stderr: /" "$WORK/$side.err"
done
check "and neither says anything on stderr" test ! -s "$WORK/host.err" -a ! -s "$WORK/guest.err"

echo "     $(ticks "$WORK/host.rec") ticks; $(grep -E '^(game|end) ' "$WORK/host.rec" | tr '\n' ' ')"
check "both machines recorded one game for two, with its end" \
  bash -c "grep -q '^game players 2 seed ' '$WORK/host.rec' && [ \$(grep -c '^end ' '$WORK/host.rec') = 1 ]"
check "the two recordings are the same, record for record, to the end's hash" \
  cmp -s "$WORK/host.rec" "$WORK/guest.rec"
# Each seat's D and A steered its own fish: player 1's right (bit 3) and player 2's left (bit 7).
check "the host's D steered player 1 right" grep -qx 8 "$WORK/host.rec"
check "the guest's A steered player 2 left" grep -qx 80 "$WORK/host.rec"

"$TRACE" --replay "$WORK/host.rec" >/dev/null 2>"$WORK/trace.err"
check "kurpo-trace --replay of it agrees with the recording" \
  grep -q '^kurpo-trace: game 1 of 1, [0-9]* ticks: the world agrees with the recording$' \
  "$WORK/trace.err"

finish_checks
