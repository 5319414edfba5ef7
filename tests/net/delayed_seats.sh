#!/usr/bin/env bash
# Two kurpo-trace seats through the real kurpo-relay with the delay proxy between a seat and the
# relay, 80 +- 20 ms each way: the seats still play the very game one kurpo-trace plays for two
# players with both seats' keys merged, with one seat behind the proxy or both. At the game's own
# pace both seats play the same game as each other, and the round trip raises the delay. The
# proxy ends on SIGTERM and by itself after its --seconds, with status 0.
#
# Usage: delayed_seats.sh KURPO_RELAY KURPO_TRACE DELAY_PROXY REPLAY_DIR
set -uo pipefail

readonly RELAY=$1
readonly TRACE=$2
readonly PROXY=$3
readonly REPLAYS=$4

WORK=$(mktemp -d)
RELAY_PID=""
SLOW_PID=""
cleanup() {
  for pid in "$SLOW_PID" "$RELAY_PID"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
# shellcheck source=seats.sh
source "$(dirname "$0")/seats.sh"

# The seats play as fast as their link goes, far faster than a game's fifteen messages a second.
start_relay "$RELAY" --messages-per-second 1000000
start_proxy "$PROXY" SLOW --delay-ms 80 --jitter-ms 20 --seed 20270102 --seconds 300

room=0
# seats NAME SEED GROUP TICKS HOST_PORT GUEST_PORT [--live]: both seats of a replay's first ticks,
# each through the port given (the relay's or the proxy's); the one process's run in one.out.
seats() {
  local name=$1 seed=$2 group=$3 ticks=$4 host_port=$5 guest_port=$6 live=${7:-}
  room=$((room + 1))
  split "$REPLAYS/$name.keys"
  "$TRACE" --players 2 --seed "$seed" --start-group "$group" --ticks "$ticks" \
    --keys "$REPLAYS/$name.keys" >"$WORK/one.out"
  timeout 60 "$TRACE" --net "ws://127.0.0.1:$host_port/room/JTTRSAT$room" --seat 1 $live \
    --seed "$seed" --start-group "$group" --ticks "$ticks" --keys "$WORK/seat1.keys" \
    >"$WORK/host.out" 2>"$WORK/host.err" &
  local host=$!
  timeout 60 "$TRACE" --net "ws://127.0.0.1:$guest_port/room/JTTRSAT$room" --seat 2 $live \
    --start-group "$group" --ticks "$ticks" --keys "$WORK/seat2.keys" \
    >"$WORK/guest.out" 2>"$WORK/guest.err"
  guest_status=$?
  await_host "$host"
}

# Records cross in about 200 ms a round, so a few dozen ticks take seconds.
while read -r name seed group ticks host_port guest_port what; do
  seats "$name" "$seed" "$group" "$ticks" "$host_port" "$guest_port"
  check "$name, $what: both seats end with status 0" test "$host_status$guest_status" = 00
  check "$name, $what: the host's $(wc -l <"$WORK/host.out") lines are the one process's" \
    cmp -s "$WORK/host.out" "$WORK/one.out"
  check "$name, $what: and so are the guest's" cmp -s "$WORK/guest.out" "$WORK/one.out"
done <<TABLE
two_fish 20261220 0 60 $PORT $SLOW_PORT the guest behind the proxy
long_drift 18446744073709551615 20 40 $SLOW_PORT $SLOW_PORT both behind it
boss_down 7 63 40 $SLOW_PORT $PORT the host behind it
TABLE

# At the game's pace the seats' delay follows a round trip of 120 to 200 ms up from one tick;
# a change of delay plays one tick's records twice, so only the seats are compared.
seats two_fish 20261220 0 50 "$PORT" "$SLOW_PORT" --live
check "at the game's pace: both seats end with status 0" test "$host_status$guest_status" = 00
check "at the game's pace: both seats play the same 51 lines" \
  bash -c "[ \$(wc -l <'$WORK/host.out') = 51 ] && cmp -s '$WORK/host.out' '$WORK/guest.out'"
check "at the game's pace: each says it played 50 ticks and the delay rose above one tick" \
  bash -c "for f in host guest; do grep -Eq 'ticks 50, .*highest delay [23], ' '$WORK/'\$f.err || exit 1; done"

# ended PID: waits up to 10 s for PID to end and gives its status, or kills it and gives 124.
ended() {
  timeout 10 tail --pid="$1" -f /dev/null
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"
    wait "$1"
    return 124
  fi
  wait "$1"
}

# The proxy's own ends: on SIGTERM, and after its --seconds.
kill -TERM "$SLOW_PID"
ended "$SLOW_PID"
check "the proxy ends on SIGTERM with status 0" test $? = 0
SLOW_PID=""
start_proxy "$PROXY" SHORT --delay-ms 1 --seconds 1
ended "$SHORT_PID"
check "and by itself after its --seconds, with status 0" test $? = 0

exit $failed
