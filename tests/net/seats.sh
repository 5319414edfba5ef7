# What the network's shell tests share, sourced by them: a line per check, the real relay started
# on 127.0.0.1 and a free port, the delay proxy before it, and a 2-player keys file split into the
# two seats' files. Each start waits a bounded time for the line that says where it listens.

failed=0

# begin_work: a scratch folder in WORK; the relay (RELAY_PID) and every seat in PIDS are killed
# and the folder removed however the script ends, so that no seat outlives a failed check.
begin_work() {
  WORK=$(mktemp -d)
  RELAY_PID=""
  PIDS=()
  trap end_work EXIT
}
end_work() {
  for pid in "${PIDS[@]}" "$RELAY_PID"; do
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$WORK"
}
check() { # WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failed=1; fi
}

# listening_port FILE NAME: the port NAME says it listens on in FILE, waited for up to 5 s.
listening_port() {
  for _ in $(seq 100); do
    grep -q 'listening on' "$1" 2>/dev/null && break
    sleep 0.05
  done
  sed -n "s/^$2: listening on 127\.0\.0\.1:\([0-9][0-9]*\)\$/\1/p" "$1"
}

# start_relay RELAY OPTIONS...: sets RELAY_PID and PORT, or says why not and exits.
start_relay() {
  local relay=$1
  shift
  "$relay" --listen 127.0.0.1:0 "$@" >"$WORK/relay.out" 2>"$WORK/relay.err" &
  RELAY_PID=$!
  PORT=$(listening_port "$WORK/relay.out" kurpo-relay)
  [ -n "$PORT" ] || { cat "$WORK/relay.err"; echo "FAIL - the relay does not listen"; exit 1; }
}

# start_proxy PROXY NAME OPTIONS...: a delay proxy before the relay; sets NAME_PID and NAME_PORT.
start_proxy() {
  local proxy=$1 name=$2 port
  shift 2
  "$proxy" --target "$PORT" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  printf -v "${name}_PID" %s $!
  port=$(listening_port "$WORK/$name.out" delay-proxy)
  [ -n "$port" ] || { cat "$WORK/$name.err"; echo "FAIL - the proxy does not listen"; exit 1; }
  printf -v "${name}_PORT" %s "$port"
}

# split KEYS: seat 1's keys are player 1's; seat 2's are player 2's, written in player 1's codes.
split() {
  awk -v one="$WORK/seat1.keys" -v two="$WORK/seat2.keys" '
    BEGIN {p2[104] = 89; p2[98] = 78; p2[100] = 71; p2[102] = 74; p2[38] = 90}
    /^[ \t]*(#|$)/ {next}
    {a = $1; b = $1
     for (i = 2; i <= NF; i++) if ($i in p2) b = b " " p2[$i]; else a = a " " $i
     print a > one; print b > two}' "$1"
}

# await_host PID: once the guest has ended, the host's status in host_status and both seats'
# stderr, indented under the checks.
await_host() {
  wait "$1"
  host_status=$?
  sed 's/^/     host: /' "$WORK/host.err"
  sed 's/^/     guest: /' "$WORK/guest.err"
}
