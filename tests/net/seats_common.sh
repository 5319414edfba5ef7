# What the network's seat tests share: a verdict per check, a relay on loopback, and a replay's
# keys split into the two seats' files. Sourced by the scripts beside it, which set WORK first.

failed=0
check() { # WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failed=1; fi
}

# start_relay RELAY [PORT]: the relay on 127.0.0.1 (any free port unless one is named) in RELAY_PID,
# its port in PORT. The seats play as fast as their link goes, far faster than a game's fifteen
# messages a second.
start_relay() {
  local out="$WORK/relay.$RANDOM.out"
  "$1" --listen "127.0.0.1:${2:-0}" --messages-per-second 1000000 >"$out" 2>>"$WORK/relay.err" &
  RELAY_PID=$!
  for _ in $(seq 100); do
    grep -q 'listening on' "$out" 2>/dev/null && break
    sleep 0.05
  done
  PORT=$(sed -n 's/^kurpo-relay: listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$out")
  [ -n "$PORT" ] || { cat "$WORK/relay.err"; echo "FAIL - the relay does not listen"; exit 1; }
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
