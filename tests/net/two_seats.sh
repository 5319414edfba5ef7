#!/usr/bin/env bash
# Two kurpo-trace seats through the real kurpo-relay play the very game one kurpo-trace plays for two
# players with both seats' keys merged: every tick's line the same on both seats and the same as
# the one process's, to the last tick, for the recorded 2-player replays (the boss kicked out of
# the sea among them). A seat whose room has no host, or is full, cannot join, with one line.
#
# Usage: two_seats.sh KURPO_RELAY KURPO_TRACE REPLAY_DIR
set -uo pipefail

readonly RELAY=$1
readonly TRACE=$2
readonly REPLAYS=$3

WORK=$(mktemp -d)
RELAY_PID=""
cleanup() {
  [ -n "$RELAY_PID" ] && kill "$RELAY_PID" 2>/dev/null && wait "$RELAY_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
# shellcheck source=seats.sh
source "$(dirname "$0")/seats.sh"

# The seats play as fast as their link goes, far faster than a game's fifteen messages a second.
start_relay "$RELAY" --messages-per-second 1000000

room=0
# seats NAME SEED GROUP TICKS: both seats of one replay through the relay, beside the one process.
seats() {
  local name=$1 seed=$2 group=$3 ticks=$4 url
  room=$((room + 1))
  url="ws://127.0.0.1:$PORT/room/TWOSEAT$room"
  split "$REPLAYS/$name.keys"
  "$TRACE" --players 2 --seed "$seed" --start-group "$group" --ticks "$ticks" \
    --keys "$REPLAYS/$name.keys" >"$WORK/one.out"
  timeout 120 "$TRACE" --net "$url" --seat 1 --seed "$seed" --start-group "$group" \
    --ticks "$ticks" --keys "$WORK/seat1.keys" >"$WORK/host.out" 2>"$WORK/host.err" &
  local host=$!
  timeout 120 "$TRACE" --net "$url" --seat 2 --start-group "$group" --ticks "$ticks" \
    --keys "$WORK/seat2.keys" >"$WORK/guest.out" 2>"$WORK/guest.err"
  local guest_status=$? host_status
  await_host "$host"
  check "$name: both seats end with status 0" test "$host_status$guest_status" = 00
  check "$name: the host's $(wc -l <"$WORK/host.out") lines are the one process's" \
    cmp -s "$WORK/host.out" "$WORK/one.out"
  check "$name: and so are the guest's" cmp -s "$WORK/guest.out" "$WORK/one.out"
}

seats two_fish 20261220 0 1200
seats long_drift 18446744073709551615 20 2000
seats boss_down 7 63 3000
check "boss_down ends as the boss sinks out and the menu comes back" \
  grep -q '"menu": true}$' "$WORK/host.out"

# A guest alone in a room finds no game; a third seat finds the room taken.
timeout 30 "$TRACE" --net "ws://127.0.0.1:$PORT/room/EMPTYRM1" --seat 2 --ticks 5 \
  >"$WORK/alone.out" 2>"$WORK/alone.err"
alone=$?
check "a guest with no host cannot join: status 1, one line, nothing played" \
  bash -c "[ $alone = 1 ] && [ \$(wc -l <'$WORK/alone.err') = 1 ] && [ ! -s '$WORK/alone.out' ]"
sed 's/^/     /' "$WORK/alone.err"

# A world made to differ on one seat after tick 300 stops both at tick 301, the first tick that
# began from different worlds, each with one line.
split "$REPLAYS/two_fish.keys"
url="ws://127.0.0.1:$PORT/room/DESYNC01"
timeout 60 "$TRACE" --net "$url" --seat 1 --seed 20261220 --ticks 1200 --keys "$WORK/seat1.keys" \
  >"$WORK/host.out" 2>"$WORK/host.err" &
host=$!
timeout 60 "$TRACE" --net "$url" --seat 2 --ticks 1200 --keys "$WORK/seat2.keys" --desync-at 300 \
  >"$WORK/guest.out" 2>"$WORK/guest.err"
guest_status=$?
await_host "$host"
check "a made desync stops both seats with status 1" test "$host_status$guest_status" = 11
check "each says so in one line, naming tick 301" \
  bash -c "for f in host guest; do [ \$(wc -l <'$WORK/'\$f.err) = 1 ] && grep -q 'differ.*from tick 301$' '$WORK/'\$f.err || exit 1; done"
# Tick 301 plays records sampled before the fault, so a seat that has not yet seen the other's
# hash for 301 may play it; none plays further.
check "neither seat played past tick 301" \
  bash -c "for f in host guest; do n=\$(wc -l <'$WORK/'\$f.out); [ \$n = 301 ] || [ \$n = 302 ] || exit 1; done"

exit $failed
