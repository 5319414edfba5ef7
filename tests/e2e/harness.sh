# What every end-to-end script shares, sourced at its top: the tools it needs, a scratch folder,
# the "ok" and "FAIL" lines that a run is judged by, a virtual X server on a free display, and the
# clean-up of everything the script started, however it ends.
#
# The processes a script starts go in these variables; the clean-up ends each one that is set.
GAME_PID=""
XVFB_PID=""
WM_PID=""
OTHER_PID=""
HOLDER_PID=""
FAILURES=0
WORK=$(mktemp -d)

cleanup() {
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  for pid in "$OTHER_PID" "$HOLDER_PID" "$WM_PID" "$XVFB_PID"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# need_tools TOOL...: skips the whole test (ctest's code 77) when one of them is missing.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

pass() { echo "ok   - $*"; }

# running PID: the process is there and has not ended. An ended child stays a zombie until the
# shell reaps it, which it may do at any moment: a state that cannot be read is an ended process.
running() {
  local state=""
  [ -n "$1" ] && state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}

fail() {
  echo "FAIL - $*"
  FAILURES=$((FAILURES + 1))
  # A check that fails because the X server went away says so once, with the server's own words.
  if [ -n "$XVFB_PID" ] && ! running "$XVFB_PID" && [ -z "${XVFB_GONE:-}" ]; then
    XVFB_GONE=yes
    echo "     the virtual X server has ended:"
    sed 's/^/     /' "$WORK/xvfb.log"
  fi
}
# finish_checks: the script's last word, and its status: 1 when a check failed.
finish_checks() {
  if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# start_xvfb WIDTH HEIGHT: a virtual screen on a display no one else uses; DISPLAY points at it,
# and nothing of the session around the test (Wayland, a chosen SDL driver) leaks in.
start_xvfb() {
  # A script may start a second server: the number the first one wrote must not pass for its own.
  rm -f "$WORK/display"
  # An X server resets when its last client leaves, and drops whoever connects meanwhile: a game
  # started just after the one before it ended, or after an xprop, then finds no display (about 1
  # connection in 10 under load). A desktop's server always has its session's clients.
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp -noreset 3>"$WORK/display" \
    2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  if ! wait_for 10 display_written; then
    echo "FAIL - Xvfb did not start:"
    cat "$WORK/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$WORK/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}
# stop_xvfb: ends the X server start_xvfb started, if one is running.
stop_xvfb() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
# The server writes its display's number and a newline once it takes connections.
display_written() { [ -f "$WORK/display" ] && grep -qx '[0-9][0-9]*' "$WORK/display"; }

# start_openbox: the openbox window manager on that screen, with its own settings whatever the
# user running the test has made of them; returns once it manages the screen. Sets WM_PID. The
# name a killed window manager left on the root must not pass for the new one's. Openbox names
# itself on the root early in its start-up, and a window mapped from then until the start-up is
# over may never be shown (about 1 start in 400 under load): the window manager is up once it
# runs its start-up command.
start_openbox() {
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null
  rm -f "$WORK/openbox.started"
  XDG_CONFIG_HOME="$WORK/config" openbox --sm-disable --startup "touch '$WORK/openbox.started'" \
    >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  if ! wait_for 10 wm_started; then
    echo "     openbox does not manage the screen:"
    cat "$WORK/openbox.log"
    return 1
  fi
}
wm_manages() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_started() { [ -f "$WORK/openbox.started" ] && wm_manages; }

# --- Waiting on what a test expects -----------------------------------------------------------------

# wait_for SECONDS COMMAND...: runs the command until it succeeds, for that long at the most. A
# loaded machine shows what a test waits for late; a deadline costs nothing when it shows at once.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# shots_until WINDOW SECONDS GAP TEST: shoots the window GAP seconds apart until TEST (same_image
# or differ) holds between one shot and the next, for that long at the most; the last shot is left
# in $WORK/shot.png.
shots_until() {
  local deadline=$((SECONDS + $2)) earlier=""
  while :; do
    if import -window "$1" "$WORK/shot.png" 2>/dev/null; then
      [ -n "$earlier" ] && "$4" "$WORK/shot0.png" "$WORK/shot.png" && return 0
      mv -f "$WORK/shot.png" "$WORK/shot0.png"
      earlier=yes
    fi
    [ $SECONDS -ge "$deadline" ] && return 1
    sleep "$3"
  done
}

# still WINDOW SECONDS: waits until the window shows one picture twice, half a second apart, as a
# paused game does; leaves it in $WORK/still.png.
still() { shots_until "$1" "$2" 0.5 same_image && cp "$WORK/shot.png" "$WORK/still.png"; }

# moving WINDOW SECONDS: waits until the window's picture changes from one look to the next.
moving() { shots_until "$1" "$2" 0.1 differ; }

# --- The game under test, started by the script into GAME_PID --------------------------------------

game_running() { running "$GAME_PID"; }

# wait_exit SECONDS: waits for the game to end; sets EXIT_STATUS ("hung" if it did not end).
wait_exit() {
  local deadline=$((SECONDS + $1))
  while game_running && [ $SECONDS -lt "$deadline" ]; do sleep 0.05; done
  if game_running; then
    EXIT_STATUS=hung
    kill -9 "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  else
    wait "$GAME_PID"
    EXIT_STATUS=$?
  fi
  GAME_PID=""
}

# stderr_empty: the game wrote nothing to stderr; what it wrote is shown when it did.
stderr_empty() {
  [ ! -s "$WORK/stderr" ] && return 0
  sed 's/^/     stderr: /' "$WORK/stderr"
  return 1
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }

geometry() { # WINDOW -> "X Y WIDTH HEIGHT"
  xwininfo -id "$1" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# find_window WIDTH HEIGHT SECONDS [NAME]: prints the game's shown window of that client size (and
# name, when given).
find_window() {
  local deadline=$((SECONDS + $3)) id w h
  while [ $SECONDS -lt "$deadline" ] && game_running; do
    for id in $(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null); do
      read -r _ _ w h <<<"$(geometry "$id")"
      if [ "$w" = "$1" ] && [ "$h" = "$2" ] &&
        { [ $# -lt 4 ] || [ "$(xdotool getwindowname "$id")" = "$4" ]; }; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# enter_first_game: from the title menu the game in GAME_PID opens, Enter starts a 1-player game;
# sets MENU and GAME to the two windows, or ends the test with what the game said.
enter_first_game() {
  if ! MENU=$(find_window 255 239 15); then
    cat "$WORK/stderr"
    echo "FAIL - the title menu does not open"
    exit 1
  fi
  wait_for 10 focused "$MENU"
  xdotool key Return
  if ! GAME=$(find_window 400 300 15 Kurpo); then
    cat "$WORK/stderr"
    echo "FAIL - no game window after Enter"
    exit 1
  fi
}

# --- Pictures and numbers -----------------------------------------------------------------------

same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
differ() { ! same_image "$1" "$2"; }
near() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }

# --- The title menu in a screenshot -----------------------------------------------------------------

# pixels_of IMAGE HEX [CROP]: how many pixels of the image (or of the crop WxH+X+Y) have that colour.
pixels_of() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$1" "${crop[@]}" -format %c histogram:info:- |
    awk -v hex="#$2" 'toupper($0) ~ hex" " {sum += $1} END {print sum + 0}'
}

# The menu's lines: left 76, width 109, height 17, tops 168, 188 and 212.
readonly LINE_TOPS=(0 168 188 212)
# line_colours IMAGE LINE...: for each line, red, white, blue or none: the colour most of its
# letters have. One ImageMagick run for all the lines, as a loaded machine starts programs slowly
# and a check that polls the menu must see each of its looks, the one-second pause included.
line_colours() {
  local image=$1 line crops=()
  shift
  for line in "$@"; do
    crops+=(\( -clone 0 -crop "109x17+76+${LINE_TOPS[$line]}" +repage \))
  done
  convert "$image" "${crops[@]}" -delete 0 -format 'line\n%c' histogram:info:- |
    awk 'BEGIN {split("red white blue", name); split("FF0000 FFFFFF 0000FF", hex)}
         $1 == "line" {lines++; next}
         {for (c = 1; c <= 3; c++) if (toupper($0) ~ "#" hex[c] " ") count[lines, c] += $1}
         END {
           for (l = 1; l <= lines; l++) {
             best = "none"; most = 15
             for (c = 1; c <= 3; c++) if (count[l, c] > most) {most = count[l, c]; best = name[c]}
             printf "%s%s", best, (l < lines ? " " : "\n")
           }
         }'
}
line_colour() { line_colours "$1" "$2"; } # IMAGE LINE

menu_colours() { # IMAGE -> e.g. "red white white"
  line_colours "$1" 1 2 3
}

# expect_menu WINDOW "COLOURS" SECONDS: waits until the menu shows these colours.
expect_menu() {
  local deadline=$((SECONDS + $3)) seen=""
  while :; do
    if import -window "$1" "$WORK/menu.png" 2>/dev/null; then
      seen=$(menu_colours "$WORK/menu.png")
      [ "$seen" = "$2" ] && return 0
    fi
    [ $SECONDS -ge "$deadline" ] && break
    sleep 0.05
  done
  echo "     the menu shows: ${seen:-nothing}; expected: $2"
  return 1
}
