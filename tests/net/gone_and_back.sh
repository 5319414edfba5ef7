#!/usr/bin/env bash
# Gone and back: two kurpo-trace seats through the real kurpo-relay lose each other mid-game and
# go on with exactly the one-process game of their merged keys. A seat killed and started again
# with the same room and seat takes the game up from the other and prints the same lines from
# there; a relay killed and started again on the same port loses no game; a seat that never comes
# back leaves the other playing on alone once the time to come back is over.
#
# Usage: gone_and_back.sh KURPO_RELAY KURPO_TRACE REPLAY_DIR
set -uo pipefail

readonly RELAY=$1
readonly TRACE=$2
readonly REPLAYS=$3

# shellcheck source=seats.sh
source "$(dirname "$0")/seats.sh"
begin_work

# The seats play as fast as their link goes, far faster than a game's fifteen messages a second.
start_relay "$RELAY" --messages-per-second 1000000

readonly NAME=boss_down SEED=7 GROUP=63 TICKS=3000
split "$REPLAYS/$NAME.keys"
"$TRACE" --players 2 --seed "$SEED" --start-group "$GROUP" --ticks "$TICKS" \
  --keys "$REPLAYS/$NAME.keys" >"$WORK/one.out"

# seat N ROOM OUT [OPTION...]: one seat in the background, its pid in SEAT_PID.
seat() {
  local n=$1 room=$2 out=$3
  shift 3
  local seed=()
  [ "$n" = 1 ] && seed=(--seed "$SEED")
  # The seat itself, not a timeout around it, so that a kill reaches it; end() bounds its time.
  "$TRACE" --net "ws://127.0.0.1:$PORT/room/$room" --seat "$n" "${seed[@]}" \
    --start-group "$GROUP" --ticks "$TICKS" --keys "$WORK/seat$n.keys" "$@" \
    >"$WORK/$out.out" 2>"$WORK/$out.err" &
  SEAT_PID=$!
  PIDS+=("$SEAT_PID")
}

# end PID: the seat's exit status once it ends, within 60 s; killed and 124 past that.
end() {
  for _ in $(seq 1200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1"
    wait "$1" 2>/dev/null
    return 124
  fi
  wait "$1"
}

# until_lines OUT N: waits (at most 20 s) until OUT has printed N lines.
until_lines() {
  for _ in $(seq 2000); do
    [ "$(wc -l <"$WORK/$1.out")" -ge "$2" ] && return 0
    sleep 0.01
  done
  return 1
}

# same_from OUT: OUT's lines are the one process's from OUT's first tick on, to the last.
same_from() {
  local first
  first=$(head -n 1 "$WORK/$1.out" | sed -n 's/^{"tick": \([0-9]*\),.*/\1/p')
  [ -n "$first" ] && tail -n "+$((first + 1))" "$WORK/one.out" | cmp -s - "$WORK/$1.out"
}
first_tick() { head -n 1 "$WORK/$1.out" | sed -n 's/^{"tick": \([0-9]*\),.*/\1/p'; }
show() { for f in "$@"; do sed "s/^/     $f: /" "$WORK/$f.err"; done; }
# same OUT: OUT is the one process's game, or where it parts from it is shown.
same() {
  cmp -s "$WORK/$1.out" "$WORK/one.out" && return 0
  echo "     $1: $(wc -l <"$WORK/$1.out") lines, the one process $(wc -l <"$WORK/one.out");" \
    "$(cmp "$WORK/$1.out" "$WORK/one.out" 2>&1 | head -n 1)"
  return 1
}

# (a) One seat killed mid-game and started again, the guest in one room and the host in another.
for killed in 2 1; do
  room="KILLED${killed}X"
  stays=$((3 - killed))
  seat "$stays" "$room" stays
  stays_pid=$SEAT_PID
  seat "$killed" "$room" first
  until_lines first 400 || echo "     the game did not reach tick 400"
  kill -9 "$SEAT_PID"
  wait "$SEAT_PID" 2>/dev/null
  seat "$killed" "$room" again
  end "$SEAT_PID"
  again_status=$?
  end "$stays_pid"
  stays_status=$?
  show stays again
  check "seat $killed killed: both seats end with status 0" test "$stays_status$again_status" = 00
  check "seat $killed killed: the seat that stayed printed the one process's game" \
    same stays
  check "seat $killed killed: the seat started again took the game up at tick $(first_tick again)" \
    test "$(first_tick again)" -gt 0
  check "seat $killed killed: and printed the one process's lines from there" same_from again
done

# (b) The relay killed mid-game and started again on the same port: both seats go on.
seat 1 RESTARTD host
host_pid=$SEAT_PID
seat 2 RESTARTD guest
guest_pid=$SEAT_PID
until_lines host 400 || echo "     the game did not reach tick 400"
kill -9 "$RELAY_PID"
wait "$RELAY_PID" 2>/dev/null
sleep 0.3
"$RELAY" --listen "127.0.0.1:$PORT" --messages-per-second 1000000 >"$WORK/relay2.out" \
  2>"$WORK/relay2.err" &
RELAY_PID=$!
[ "$(listening_port "$WORK/relay2.out" kurpo-relay)" = "$PORT" ] ||
  echo "     the relay did not listen again on port $PORT: $(cat "$WORK/relay2.err")"
end "$host_pid"
host_status=$?
end "$guest_pid"
guest_status=$?
show host guest
check "relay killed: both seats came back to the relay started again" \
  grep -q 'room RESTARTD opened' "$WORK/relay2.err"
check "relay killed: both seats end with status 0" test "$host_status$guest_status" = 00
check "relay killed: the host printed the one process's game" same host
check "relay killed: and so did the guest" same guest

# (c) A guest that never comes back: after its time to come back the host plays on alone, its
# lines the one process's up to where the guest went, and ends with status 0.
seat 1 NEVERBCK host --come-back-ms 1500
host_pid=$SEAT_PID
seat 2 NEVERBCK guest
until_lines guest 300 || echo "     the game did not reach tick 300"
kill -9 "$SEAT_PID"
wait "$SEAT_PID" 2>/dev/null
end "$host_pid"
host_status=$?
show host
# The host plays the one process's game up to the last tick the guest's records reached it (a
# seat killed may take its last records with it), and from the next tick its own alone.
parted=$(cmp "$WORK/host.out" "$WORK/one.out" | sed -n 's/.* line \([0-9]*\)$/\1/p')
check "never back: the host ends with status 0" test "$host_status" = 0
check "never back: the host says it plays on alone" grep -q 'did not come back' "$WORK/host.err"
check "never back: the host's lines are the one process's until the guest went (line ${parted:-none})" \
  test "${parted:-0}" -gt 200
check "never back: from there the guest's fish is out, to the end of the game or its ticks" \
  bash -c "sed -n '${parted:-1},\$p' '$WORK/host.out' |
    grep -vc '\"Players\": \[{[^}]*}, {\"State\": 101,' | grep -qx 0 &&
    tail -n 1 '$WORK/host.out' | grep -Eq '^\{\"tick\": $TICKS,|\"menu\": true\}$'"

exit $failed
