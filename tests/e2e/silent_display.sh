#!/usr/bin/env bash
# The start on a display that never answers, and the stop signals. A display that takes the
# connection and says nothing (a listener on 127.0.0.1, port 6000 + N) and an authority file that
# never ends (XAUTHORITY=/dev/zero) each give one line naming the display and status 1 within a
# few seconds. SIGTERM and SIGINT end the game within two seconds with the status of a closed
# window, nothing said: during that start, and under Xvfb in the menu, in play and in the pause.
#
# Usage: silent_display.sh KURPO
set -uo pipefail

readonly KURPO=$1

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool import compare python3 xwininfo

python3 "$(dirname "$0")/silent_x_server.py" "$WORK" 120 2>"$WORK/listener.log" &
OTHER_PID=$!
if ! wait_for 10 test -s "$WORK/display"; then
  echo "FAIL - the silent listener does not start:"
  cat "$WORK/listener.log"
  exit 1
fi
readonly SILENT="127.0.0.1:$(cat "$WORK/display")"
start_xvfb 1024 768
echo "# silent display $SILENT, virtual screen $DISPLAY"

# The game under test starts with both signals at their default: a script's background job would
# otherwise start with SIGINT ignored, and keep it so.
readonly DEFAULT_SIGNALS=(env --default-signal=INT,TERM)
now_ms() { date +%s%3N; }
connections() { [ -f "$WORK/connections" ] && wc -l <"$WORK/connections" || echo 0; }
more_connections_than() { [ "$(connections)" -gt "$1" ]; }

# ended_within PID SECONDS NAME: waits that long at most for the process to end; its status goes
# in $WORK/NAME.status ("hung" when it had to be killed), the milliseconds it took in NAME.ms.
ended_within() {
  local start deadline status
  start=$(now_ms)
  deadline=$((start + $2 * 1000))
  while running "$1" && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.02; done
  if running "$1"; then
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    status=hung
  else
    wait "$1"
    status=$?
  fi
  echo "$status" >"$WORK/$3.status"
  echo $(($(now_ms) - start)) >"$WORK/$3.ms"
}
status_is() { [ "$(cat "$WORK/$1.status")" = "$2" ] || { echo "     status: $(cat "$WORK/$1.status")"; return 1; }; }
quick() {
  echo "     ended $(cat "$WORK/$1.ms") ms after the signal"
  [ "$(cat "$WORK/$1.ms")" -le 2000 ]
}
says_only() {
  [ "$(wc -l <"$WORK/$1.err")" = 1 ] && grep -qxF -- "$2" "$WORK/$1.err" && return 0
  sed 's/^/     stderr: /' "$WORK/$1.err"
  return 1
}
said_nothing() { [ ! -s "$WORK/$1.err" ] || { sed 's/^/     stderr: /' "$WORK/$1.err"; return 1; }; }

echo "# the start gives up on a display that does not answer"
# Both at once: each waits out the same deadline.
DISPLAY="$SILENT" "$KURPO" >/dev/null 2>"$WORK/silent.err" &
silent=$!
XAUTHORITY=/dev/zero "$KURPO" >/dev/null 2>"$WORK/zero.err" &
zero=$!
ended_within "$silent" 15 silent
ended_within "$zero" 15 zero
check "a display that never answers: status 1 within the bound" status_is silent 1
check "and one line naming it" says_only silent "kurpo: gave up opening the X display '$SILENT' after 5 s"
check "XAUTHORITY=/dev/zero: status 1 within the bound" status_is zero 1
check "and one line naming the display" says_only zero "kurpo: gave up opening the X display '$DISPLAY' after 5 s"

for signal in TERM INT; do
  before=$(connections)
  DISPLAY="$SILENT" "${DEFAULT_SIGNALS[@]}" "$KURPO" >/dev/null 2>"$WORK/start-$signal.err" &
  pid=$!
  if wait_for 10 more_connections_than "$before"; then
    kill -"$signal" "$pid"
    ended_within "$pid" 10 "start-$signal"
    check "SIG$signal while the display is opened ends the game with status 0" status_is "start-$signal" 0
    check "within two seconds" quick "start-$signal"
    check "saying nothing" said_nothing "start-$signal"
  else
    kill -9 "$pid"
    fail "the game connects to the silent display"
  fi
done

echo "# the stop signals under Xvfb"
in_play() { moving "$1" 10; }
paused() { still "$1" 10; }
# stop_in PLACE SIGNAL WORDS: the game brought to the menu, play or the pause, then sent the signal.
stop_in() {
  local place=$1 signal=$2 name="$1-$2" menu game
  SDL_AUDIODRIVER=dummy "${DEFAULT_SIGNALS[@]}" "$KURPO" >/dev/null 2>"$WORK/$name.err" &
  GAME_PID=$!
  if ! menu=$(find_window 255 239 15); then
    fail "the title menu opens ($name)"
    return
  fi
  if [ "$place" != menu ]; then
    wait_for 10 focused "$menu"
    xdotool key Return
    if ! game=$(find_window 400 300 15 Kurpo) || ! in_play "$game"; then
      fail "a game runs ($name)"
      return
    fi
    if [ "$place" = pause ]; then
      xdotool key space
      paused "$game" || fail "Space pauses the game ($name)"
    fi
  fi
  kill -"$signal" "$GAME_PID"
  ended_within "$GAME_PID" 10 "$name"
  GAME_PID=""
  check "SIG$signal in $3 ends the game with status 0" status_is "$name" 0
  check "within two seconds" quick "$name"
  check "saying nothing" said_nothing "$name"
}
for signal in TERM INT; do
  stop_in menu "$signal" "the menu"
  stop_in play "$signal" "play"
  stop_in pause "$signal" "the pause"
done

finish_checks
