#!/usr/bin/env bash
# What a game on two machines costs the desktop game against the same game alone, as a player's
# machine pays it: the CPU of all the game's threads per 100 ms tick, read from the kernel's
# counts, in a virtual X server, in turns. The desktop joins as player 2 a kurpo-trace --live host
# through a kurpo-relay of its own (the other machine and the relay, elsewhere in a real game, are
# not counted); then it plays a recording of that game again alone, so that both
# phases draw the same game tick for tick and only the network differs. In both, J is held on
# this keyboard. Figures are printed, never judged.
#
# Usage: net_cost.sh KURPO KURPO_RELAY KURPO_TRACE [SECONDS [TURNS]]
set -uo pipefail
readonly GAME=$1
readonly RELAY=$2
readonly TRACE=$3
readonly SECONDS_A_PHASE=${4:-5}
readonly TURNS=${5:-3}

WORK=$(mktemp -d)
RELAY_PID=""
XVFB_PID=""
GAME_PID=""
HOST_PID=""
cleanup() {
  for pid in "$GAME_PID" "$HOST_PID" "$RELAY_PID" "$XVFB_PID"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
# shellcheck source=../net/seats.sh
source "$(dirname "$0")/../net/seats.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "net_cost: needs $tool"; exit 0; }
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { echo "net_cost: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat "$WORK/display")"
export DISPLAY
export XDG_RUNTIME_DIR="$WORK"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
start_relay "$RELAY"

# cpu_of PID: nanoseconds on a processor so far and times put on one, summed over the process's
# threads.
cpu_of() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1; runs += $3} END {print ns + 0, runs + 0}'
}

# measure NAME: the running game's µs and wakes per tick over SECONDS_A_PHASE, appended to
# WORK/NAME.
measure() {
  local c0 c1 t0 t1
  read -r -a c0 <<<"$(cpu_of "$GAME_PID")"
  t0=$(date +%s%N)
  sleep "$SECONDS_A_PHASE"
  read -r -a c1 <<<"$(cpu_of "$GAME_PID")"
  t1=$(date +%s%N)
  awk -v c=$((c1[0] - c0[0])) -v r=$((c1[1] - c0[1])) -v t=$((t1 - t0)) \
    'BEGIN {printf "%.1f %.2f\n", c / 1000 / (t / 1e8), r / (t / 1e8)}' >>"$WORK/$1"
}

# end PID: ends a program, waiting up to 10 s before it is killed.
end() {
  kill "$1" 2>/dev/null
  timeout 10 tail --pid="$1" -f /dev/null
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# play NAME [PID]: J held for a second, then measured; the game ends after, once PID (the host,
# whose ticks end the game and so close its recording) has ended, for at most 20 s.
play() {
  xdotool keydown j
  sleep 1
  measure "$1"
  xdotool keyup j
  [ -n "${2:-}" ] && timeout 20 tail --pid="$2" -f /dev/null
  end "$GAME_PID"
  GAME_PID=""
}

# window_up: waits up to 10 s for the game's window.
window_up() {
  for _ in $(seq 200); do
    xdotool search --pid "$GAME_PID" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "net_cost: no window came"; tail -3 "$WORK/game.err"
  exit 1
}

ticks=$(((SECONDS_A_PHASE + 5) * 10))
# net_game TURN [OPTIONS...]: the desktop joins a new room's host and plays; measured as "net".
net_game() {
  local room
  room="COST$(printf '%04d' "$1")"
  shift
  timeout $((SECONDS_A_PHASE + 40)) "$TRACE" --net "ws://127.0.0.1:$PORT/room/$room" --seat 1 \
    --live --ticks "$ticks" >/dev/null 2>>"$WORK/host.err" &
  HOST_PID=$!
  sleep 0.5
  "$GAME" --join "ws://127.0.0.1:$PORT/room/$room" "$@" 2>>"$WORK/game.err" &
  GAME_PID=$!
  window_up
  sleep 1.5
  play net "$HOST_PID"
  end "$HOST_PID"
  HOST_PID=""
}

# The game both phases play, recorded once beforehand, as a recording's writes cost a tick too: the
# host's seed and keys are the same every time, and J is held from the same moment on.
net_game 0 --record "$WORK/game.rec"
rm -f "$WORK/net"
[ -s "$WORK/game.rec" ] || { echo "net_cost: the net game left no recording"; exit 1; }
for turn in $(seq "$TURNS"); do
  net_game "$turn"
  # The same game alone, from the same moment on: its first tick comes as soon as the window
  # does, where the net game's came once the seats had met, a moment after.
  "$GAME" --replay "$WORK/game.rec" 2>>"$WORK/game.err" &
  GAME_PID=$!
  window_up
  sleep 1.5
  play local
done

# Means of µs and wakes per tick, and each turn's µs.
mean() { awk '{s += $1; w += $2; n++} END {printf "%.1f %.2f", n ? s / n : 0, n ? w / n : 0}' "$WORK/$1"; }
each() { awk '{print $1}' "$WORK/$1" | tr '\n' ' ' | sed 's/ $//'; }
read -r local_us local_wakes <<<"$(mean local)"
read -r net_us net_wakes <<<"$(mean net)"
echo "net cost, the desktop's threads per 100 ms tick in play, J held, $SECONDS_A_PHASE s a phase," \
  "$TURNS turns: the same game alone $local_us µs ($(each local); $local_wakes wakes a tick)," \
  "net $net_us µs ($(each net); $net_wakes wakes a tick)," \
  "net / local $(awk -v a="$local_us" -v b="$net_us" 'BEGIN {printf "%.2f", (a > 0 ? b / a : 0)}')"
