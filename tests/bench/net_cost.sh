#!/usr/bin/env bash
# What a game on two machines costs the desktop game against a game alone, as a player's machine
# pays it: the CPU of all the game's threads per 100 ms tick, read from the kernel's counts, in a
# virtual X server, in turns. A local game for two from the menu, and the same desktop joined as
# player 2 to a kurpo-trace --live host through a kurpo-relay of its own (the other machine and the
# relay, elsewhere in a real game, are not counted); in both, J held on this keyboard. Figures are
# printed, never judged.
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

# play NAME: J held for a second, then measured; the game ends after.
play() {
  xdotool keydown j
  sleep 1
  measure "$1"
  xdotool keyup j
  end "$GAME_PID"
  GAME_PID=""
}

# window_up: waits up to 10 s for the game's window.
window_up() {
  for _ in $(seq 200); do
    xdotool search --pid "$GAME_PID" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "net_cost: no window came"
  exit 1
}

ticks=$(((SECONDS_A_PHASE + 20) * 10))
for turn in $(seq "$TURNS"); do
  "$GAME" 2>>"$WORK/game.err" &
  GAME_PID=$!
  window_up
  sleep 1
  xdotool key Down Return  # two players; the menu pauses a second over its choice
  sleep 1.6
  play local

  room="COST$(printf '%04d' "$turn")"
  timeout $((SECONDS_A_PHASE + 40)) "$TRACE" --net "ws://127.0.0.1:$PORT/room/$room" --seat 1 \
    --live --ticks "$ticks" >/dev/null 2>>"$WORK/host.err" &
  HOST_PID=$!
  sleep 0.5
  "$GAME" --join "ws://127.0.0.1:$PORT/room/$room" 2>>"$WORK/game.err" &
  GAME_PID=$!
  window_up
  sleep 1.5
  play net
  end "$HOST_PID"
  HOST_PID=""
done

# Means of µs and wakes per tick, and each turn's µs.
mean() { awk '{s += $1; w += $2; n++} END {printf "%.1f %.2f", n ? s / n : 0, n ? w / n : 0}' "$WORK/$1"; }
each() { awk '{print $1}' "$WORK/$1" | tr '\n' ' ' | sed 's/ $//'; }
read -r local_us local_wakes <<<"$(mean local)"
read -r net_us net_wakes <<<"$(mean net)"
echo "net cost, the desktop's threads per 100 ms tick in play, J held, $SECONDS_A_PHASE s a phase," \
  "$TURNS turns: local $local_us µs ($(each local); $local_wakes wakes a tick)," \
  "net $net_us µs ($(each net); $net_wakes wakes a tick)," \
  "net / local $(awk -v a="$local_us" -v b="$net_us" 'BEGIN {printf "%.2f", (a > 0 ? b / a : 0)}')"
