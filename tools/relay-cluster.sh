#!/usr/bin/env bash
# Several room servers behind one address: N kurpo-relay on free loopback ports and HAProxy in
# front of them on 127.0.0.1:PORT, which sends both seats of a room to the same relay by a hash of
# the room's path (written as the relay reads it: in upper case, with I and L as 1 and O as 0).
# Prints "relay-cluster: listening on 127.0.0.1:PORT" once all are up, names each relay's pid and
# address on stderr and passes its lines there after "relay K: ", and ends them all on SIGTERM or SIGINT, or once any one of them ends.
#
# Usage: relay-cluster.sh --relays N --port PORT   (KURPO_RELAY names the program, by default
#        build/kurpo-relay beside this folder)
set -uo pipefail

usage="usage: relay-cluster.sh --relays N --port PORT"
relays="" port=""
while [ $# -gt 0 ]; do
  case "$1" in
    --relays | --port)
      [ $# -ge 2 ] || { echo "relay-cluster: $1 wants a number after it" >&2; exit 2; }
      [[ "$2" =~ ^[1-9][0-9]{0,4}$ ]] || { echo "relay-cluster: $1 wants a number, not '$2'" >&2; exit 2; }
      if [ "$1" = --relays ]; then
        [ -z "$relays" ] || { echo "relay-cluster: --relays is given more than once" >&2; exit 2; }
        relays=$2
      else
        [ -z "$port" ] || { echo "relay-cluster: --port is given more than once" >&2; exit 2; }
        port=$2
      fi
      shift 2
      ;;
    *) echo "relay-cluster: no option '$1' ($usage)" >&2; exit 2 ;;
  esac
done
[ -n "$relays" ] && [ -n "$port" ] || { echo "relay-cluster: $usage" >&2; exit 2; }
{ [ "$relays" -le 64 ] && [ "$port" -le 65535 ]; } ||
  { echo "relay-cluster: 1 to 64 relays, a port up to 65535" >&2; exit 2; }

relay_program=${KURPO_RELAY:-$(dirname "$0")/../build/kurpo-relay}
[ -x "$relay_program" ] || { echo "relay-cluster: no program $relay_program" >&2; exit 1; }
# Debian puts haproxy in /usr/sbin, which a user's PATH often leaves out.
haproxy_program=$(PATH="$PATH:/usr/sbin:/sbin" command -v haproxy) ||
  { echo "relay-cluster: haproxy is not installed" >&2; exit 1; }

dir=$(mktemp -d)
pids=()
stop_all() {
  trap - TERM INT EXIT
  [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
  for _ in $(seq 50); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break
    sleep 0.1
  done
  [ ${#pids[@]} -gt 0 ] && kill -KILL "${pids[@]}" 2>/dev/null
  rm -rf "$dir"
  exit "${1:-0}"
}
trap 'stop_all 0' TERM INT
trap 'stop_all 1' EXIT

# A relay behind the proxy sees every connection come from the proxy's address.
servers=""
for ((k = 1; k <= relays; k++)); do
  "$relay_program" --listen 127.0.0.1:0 --connections-per-address 4096 >"$dir/relay-$k.out" \
    2> >(sed -u "s/^/relay $k: /" >&2) &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q '^kurpo-relay: listening on ' "$dir/relay-$k.out" && break
    sleep 0.1
  done
  at=$(sed -n 's/^kurpo-relay: listening on //p' "$dir/relay-$k.out")
  [ -n "$at" ] || { echo "relay-cluster: relay $k did not start" >&2; stop_all 1; }
  echo "relay-cluster: relay $k (pid ${pids[-1]}) on $at" >&2
  servers+="  server relay$k $at weight 256"$'\n'
done

cat >"$dir/haproxy.cfg" <<CONFIG
global
  maxconn 8000
defaults
  mode http
  timeout connect 5s
  timeout http-request 5s
  timeout client 30s
  timeout server 30s
  # A game's connection is an open tunnel once upgraded: quiet for minutes between games is fine.
  timeout tunnel 1h
frontend rooms
  bind 127.0.0.1:$port
  default_backend relays
backend relays
  # Consistent, so that a relay added or taken away moves only its share of the rooms; the
  # weight puts many points of each relay on the ring, which spreads the rooms evenly.
  balance hash path,upper,regsub([IL],1,g),regsub(O,0,g)
  hash-type consistent
$servers
CONFIG
"$haproxy_program" -q -db -f "$dir/haproxy.cfg" &
pids+=($!)
for _ in $(seq 100); do
  kill -0 "${pids[-1]}" 2>/dev/null || break
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && ready=1 && break
  sleep 0.1
done
[ "${ready:-0}" = 1 ] || { echo "relay-cluster: haproxy did not listen on 127.0.0.1:$port" >&2; stop_all 1; }
echo "relay-cluster: listening on 127.0.0.1:$port"

# Until a signal, or until any one of them ends, which ends the rest. They are looked at rather
# than waited for: one that ended before the wait began is no job of wait -n's, which would then
# wait on for the others.
all_alive() {
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || return 1; done
}
while all_alive; do
  # A wait on the sleep, unlike the sleep itself, lets a signal's trap run at once.
  sleep 0.2 &
  wait $!
done
echo "relay-cluster: a relay or haproxy ended; stopping the rest" >&2
stop_all 1
