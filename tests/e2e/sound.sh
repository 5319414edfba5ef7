#!/usr/bin/env bash
# The real game's sound on a virtual X server, through SDL's disk audio driver, which writes what
# the game plays into a file at the pace of a real device: sound while a fish blows, silence while
# muted with M, sound again after M, silence while paused; and without an audio device, one line on
# stderr and a game that plays on. Prints the processor time and memory with sound and without.
#
# Usage: sound.sh KURPO
set -uo pipefail

readonly KURPO=$1

source "$(dirname "$0")/harness.sh"
need_tools Xvfb xdotool xwininfo sox import

start_xvfb 1024 768
readonly AUDIO=$WORK/audio.raw

# start_game ENV...: starts the game with these variables, chooses 1PLAYER GAME and focuses the game
# window; sets GAME.
start_game() {
  env "$@" "$KURPO" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  local menu
  # A sanitizer build under a loaded machine may take some seconds to show its windows.
  menu=$(find_window 255 239 15) || return 1
  xdotool windowfocus --sync "$menu" key Return
  GAME=$(find_window 400 300 15) || return 1
  xdotool windowfocus --sync "$GAME" && moving "$GAME" 5
}

stop_game() {
  kill -9 "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
}

mark() { stat -c %s "$AUDIO"; }

# peak FROM TO: the loudest sample the game wrote between two marks, 0 to 1.
peak() {
  tail -c +$(($1 + 1)) "$AUDIO" | head -c $(($2 - $1)) |
    sox -t raw -r 22050 -e signed -b 16 -c 1 - -n stat 2>&1 |
    awk '/Maximum amplitude/ {max = $3} /Minimum amplitude/ {min = -$3}
         END {print (max > min ? max : min) + 0}'
}

loud() { awk -v p="$1" 'BEGIN {exit !(p > 0.05)}'; }
silent() { awk -v p="$1" 'BEGIN {exit !(p == 0)}'; }

# blow SECONDS: holds the blow key, lets the last effect ring out, and prints the peak meanwhile.
blow() {
  local from to
  from=$(mark)
  xdotool keydown z
  sleep "$1"
  xdotool keyup z
  sleep 0.6
  to=$(mark)
  peak "$from" "$to"
}

# blow_heard SECONDS: holds the blow key until the fish is heard, for that long at the most, lets
# the effect ring out, and prints the peak meanwhile. A loaded machine may take a while to sound it.
blow_heard() {
  local from deadline=$((SECONDS + $1))
  from=$(mark)
  xdotool keydown z
  until loud "$(peak "$from" "$(mark)")" || [ $SECONDS -ge "$deadline" ]; do sleep 0.1; done
  xdotool keyup z
  sleep 0.6
  peak "$from" "$(mark)"
}

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$GAME_PID/status"; }

# measure WHAT: processor time and memory over 3 s of play with a fish blowing all the while.
measure() {
  local before
  before=$(cpu_ticks)
  xdotool keydown z
  sleep 3
  xdotool keyup z
  echo "     $1: $(($(cpu_ticks) - before)) processor ticks of $(getconf CLK_TCK) per second" \
    "in 3 s, $(rss_kb) kB resident"
}

echo "# the disk audio driver: sound, M, pause"
if start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$AUDIO"; then
  heard=$(blow_heard 5)
  check "a fish that blows is heard (peak $heard)" loud "$heard"

  xdotool key m
  sleep 0.3
  heard=$(blow 2.5)
  check "after M nothing is heard while the fish blows twice (peak $heard)" silent "$heard"

  xdotool key m
  sleep 0.3
  heard=$(blow_heard 5)
  check "M again brings the sound back (peak $heard)" loud "$heard"

  xdotool key space
  sleep 0.6
  heard=$(blow 1.5)
  check "nothing is heard while the game is paused (peak $heard)" silent "$heard"
  xdotool key space
  sleep 0.3
  measure "with sound (disk driver)"
  stop_game
else
  fail "the game starts with the disk audio driver"
  stop_game
fi

echo "# no audio device"
if start_game SDL_AUDIODRIVER=absent-device; then
  sleep 0.5
  echo "     stderr: $(cat "$WORK/stderr")"
  check "without an audio device the game says so in one line" \
    bash -c "[ \$(wc -l <'$WORK/stderr') = 1 ] && grep -q 'no sound' '$WORK/stderr'"
  check "and plays on silently" moving "$GAME" 5
  measure "without sound"
  stop_game
else
  fail "the game starts without an audio device"
  echo "     game running: $(game_running && echo yes || echo no); stderr: $(cat "$WORK/stderr")"
  stop_game
fi

finish_checks
