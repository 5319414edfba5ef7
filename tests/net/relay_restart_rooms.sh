#!/usr/bin/env bash
# A relay killed under many rooms at once and started again on the same port: every room's two
# kurpo-trace seats come back to it, take their game up and print exactly the one-process game of
# their merged keys, to the last tick. The seats play at the game's own pace, so that the relay goes
# while every game is in play.
#
# Usage: relay_restart_rooms.sh KURPO_RELAY KURPO_TRACE REPLAY_DIR ROOMS
set -uo pipefail

readonly RELAY=$1
readonly TRACE=$2
readonly REPLAYS=$3
readonly ROOMS=$4

# shellcheck source=seats.sh
source "$(dirname "$0")/seats.sh"
begin_work

{ [ "$ROOMS" -ge 1 ] && [ "$ROOMS" -le 500 ]; } 2>/dev/null ||
  { echo "relay_restart_rooms: 1 to 500 rooms" >&2; exit 2; }

# The seats play as fast as their links go, and all come from one address.
readonly RELAY_OPTIONS=(--messages-per-second 1000000 --connections-per-address 4096)
start_relay "$RELAY" "${RELAY_OPTIONS[@]}"

readonly NAME=boss_down SEED=7 GROUP=63 TICKS=120
split "$REPLAYS/$NAME.keys"
"$TRACE" --players 2 --seed "$SEED" --start-group "$GROUP" --ticks "$TICKS" \
  --keys "$REPLAYS/$NAME.keys" >"$WORK/one.out"

# A room's code is eight of the relay's letters: R, then the room's number in them.
room_code() {
  local n=$1 letters=ABCDEFGH code=""
  for _ in 1 2 3 4 5 6 7; do
    code="${letters:$((n % 8)):1}$code"
    n=$((n / 8))
  done
  echo "R$code"
}

seat_pids=()
for ((r = 0; r < ROOMS; r++)); do
  code=$(room_code "$r")
  for n in 1 2; do
    seed=()
    [ "$n" = 1 ] && seed=(--seed "$SEED")
    "$TRACE" --net "ws://127.0.0.1:$PORT/room/$code" --seat "$n" "${seed[@]}" \
      --start-group "$GROUP" --ticks "$TICKS" --keys "$WORK/seat$n.keys" --live \
      >"$WORK/$r.$n.out" 2>"$WORK/$r.$n.err" &
    seat_pids+=($!)
    PIDS+=($!)
  done
done

# Every room in play, past its first few seconds, before the relay goes: at most 60 s.
playing=0
for _ in $(seq 600); do
  playing=0
  for ((r = 0; r < ROOMS; r++)); do
    [ "$(wc -l <"$WORK/$r.1.out")" -ge 30 ] && playing=$((playing + 1))
  done
  [ "$playing" -eq "$ROOMS" ] && break
  sleep 0.1
done
check "all $ROOMS rooms in play before the relay is killed ($playing were)" test "$playing" -eq "$ROOMS"

kill -9 "$RELAY_PID"
wait "$RELAY_PID" 2>/dev/null
killed_at=$(date +%s%N)
"$RELAY" --listen "127.0.0.1:$PORT" "${RELAY_OPTIONS[@]}" >"$WORK/relay2.out" \
  2>"$WORK/relay2.err" &
RELAY_PID=$!
[ "$(listening_port "$WORK/relay2.out" kurpo-relay)" = "$PORT" ] ||
  echo "     the relay did not listen again on port $PORT: $(cat "$WORK/relay2.err")"

# Every seat ends by itself within 120 s, or is killed and counted as failed.
statuses_ok=1
deadline=$((SECONDS + 120))
for pid in "${seat_pids[@]}"; do
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  wait "$pid" || statuses_ok=0
done
ended_at=$(date +%s%N)

# A room may open more than once as its seats come back one by one: each is counted once.
reopened=$(sed -n 's/^kurpo-relay: room \([A-Z0-9]*\) opened$/\1/p' "$WORK/relay2.err" | sort -u | wc -l)
same_pairs=0
for ((r = 0; r < ROOMS; r++)); do
  if cmp -s "$WORK/$r.1.out" "$WORK/one.out" && cmp -s "$WORK/$r.2.out" "$WORK/one.out"; then
    same_pairs=$((same_pairs + 1))
  elif [ "$same_pairs" -eq "$r" ]; then # the first room that parts, shown once
    echo "     room $r parts from the one process:"
    cmp "$WORK/$r.1.out" "$WORK/one.out" 2>&1 | sed 's/^/       host: /'
    cmp "$WORK/$r.2.out" "$WORK/one.out" 2>&1 | sed 's/^/       guest: /'
    sed 's/^/       host: /' "$WORK/$r.1.err"
    sed 's/^/       guest: /' "$WORK/$r.2.err"
  fi
done
echo "     $ROOMS rooms: all seats ended $(((ended_at - killed_at) / 1000000)) ms after the relay was killed"
check "every room came back to the relay started again ($reopened of $ROOMS)" \
  test "$reopened" -eq "$ROOMS"
check "every seat ended with status 0" test "$statuses_ok" = 1
check "every pair of seats printed the one process's game ($same_pairs of $ROOMS)" \
  test "$same_pairs" -eq "$ROOMS"
exit $failed
