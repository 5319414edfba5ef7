#!/usr/bin/env bash
# The network's targets at the game's own pace: two kurpo-trace --live seats through the real relay,
# the guest behind the delay proxy, for SECONDS of play. For round trips of 50, 100 and 150 ms
# the delay the seats settle at (the target: one tick up to 150 ms) and how far the seat ahead
# slipped its ticks to keep in step with the other, and with 80 +- 20 ms each way
# the share of ticks that waited for the other seat's record when they fell due (the target: at
# most 1 %). The cases play side by side, each in a room and behind a proxy of its own, so the
# run takes SECONDS and a little more; with no keys held the game is over after about 920 ticks,
# so a run plays at most about 92 s. Figures are printed, never judged.
#
# Usage: net_pace.sh KURPO_RELAY KURPO_TRACE DELAY_PROXY SECONDS
set -uo pipefail

readonly RELAY=$1
readonly TRACE=$2
readonly PROXY=$3
readonly SECONDS_OF_PLAY=$4

WORK=$(mktemp -d)
RELAY_PID=""
PROXIES=()
SEATS=()
cleanup() {
  for pid in "${SEATS[@]}" "${PROXIES[@]}" "$RELAY_PID"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
# shellcheck source=../net/seats.sh
source "$(dirname "$0")/../net/seats.sh"

start_relay "$RELAY"
ticks=$((SECONDS_OF_PLAY * 10))
# Each case: its name, the proxy's delay and jitter each way. The host talks to the relay
# directly, so the proxy's delay is the whole of the way between the seats, less a loopback.
cases=("25 0" "50 0" "75 0" "80 20")
n=0
for c in "${cases[@]}"; do
  read -r delay jitter <<<"$c"
  n=$((n + 1))
  start_proxy "$PROXY" "P$n" --delay-ms "$delay" --jitter-ms "$jitter" --seed "$n" \
    --seconds $((SECONDS_OF_PLAY + 60))
  proxy_pid="P${n}_PID"
  proxy_port="P${n}_PORT"
  PROXIES+=("${!proxy_pid}")
  url="ws://127.0.0.1:$PORT/room/PACE000$n"
  slow="ws://127.0.0.1:${!proxy_port}/room/PACE000$n"
  timeout $((SECONDS_OF_PLAY + 60)) "$TRACE" --net "$url" --seat 1 --live --ticks "$ticks" \
    >/dev/null 2>"$WORK/host$n.err" &
  SEATS+=($!)
  timeout $((SECONDS_OF_PLAY + 60)) "$TRACE" --net "$slow" --seat 2 --live --ticks "$ticks" \
    >/dev/null 2>"$WORK/guest$n.err" &
  SEATS+=($!)
done
for pid in "${SEATS[@]}"; do
  wait "$pid"
done
SEATS=()

# pace FILE NAME: a figure of the seat's last line, "... at the game's pace: ticks 300, waited 6,
# last waited 6, longest wait 62 ms, delay 2, highest delay 3, slipped 80 ms", by the words
# before it.
pace() {
  awk -v name="$2" -F', ' '/at the game.s pace: /{
      sub(/.*at the game.s pace: /, "")
      for (i = 1; i <= NF; i++) {
        f = $i; sub(/ ms$/, "", f); n = split(f, w, " ")
        word = w[1]; for (k = 2; k < n; k++) word = word " " w[k]
        if (word == name) print w[n]
      }
    }' "$1"
}
n=0
for c in "${cases[@]}"; do
  read -r delay jitter <<<"$c"
  n=$((n + 1))
  line="net at the game's pace, $delay +- $jitter ms each way (round trip $((2 * delay)) ms):"
  for seat in host guest; do
    f="$WORK/$seat$n.err"
    played=$(pace "$f" ticks)
    if [ -z "$played" ]; then
      line+=" $seat did not finish: $(tail -n 1 "$f");"
      continue
    fi
    waited=$(pace "$f" waited)
    share=$(awk -v w="$waited" -v t="$played" 'BEGIN {printf "%.1f", t ? 100 * w / t : 0}')
    line+=" $seat $waited of $played ticks waited ($share %), the last at tick $(pace "$f" "last waited"),"
    line+=" longest $(pace "$f" "longest wait") ms,"
    line+=" delay $(pace "$f" delay) (highest $(pace "$f" "highest delay")),"
    line+=" slipped $(pace "$f" slipped) ms;"
  done
  echo "${line%;}"
done
