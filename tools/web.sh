#!/usr/bin/env bash
# Kurpo in the browser: installs what is missing, builds the page into build-web/site/ and serves
# it at http://127.0.0.1:8000/ until Ctrl+C.
#   ./tools/web.sh [--port N] [--no-serve]
#   --port N     serve on this port of 127.0.0.1 instead of 8000
#   --no-serve   only build
# BUILD_DIR, when set, is the build directory instead of build-web.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"
      shift 2
      ;;
    --port=*) port="${1#--port=}"; shift ;;
    --no-serve) serve=0; shift ;;
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
done
# Five digits at most before any arithmetic: a longer number would overflow the shell's.
case "$port" in
  [0-9] | [0-9][0-9] | [0-9][0-9][0-9] | [0-9][0-9][0-9][0-9] | [0-9][0-9][0-9][0-9][0-9])
    port_ok=$((10#$port >= 1 && 10#$port <= 65535)) ;;
  *) port_ok=0 ;;
esac
if [ "$port_ok" -ne 1 ]; then
  echo "web.sh: --port wants a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
port=$((10#$port))

./tools/install-deps.sh
build="${BUILD_DIR:-build-web}"
jobs="$(nproc)"
# The glyph table and the icons are made at build time by kurpo-fontgen and kurpo-icon, which run
# here, not in the browser.
cmake -S . -B "$build/host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/host" --target kurpo-fontgen kurpo-icon -j"$jobs"
./tests/web/build_site.sh . "$build" "$build/host/kurpo-fontgen" "$build/host/kurpo-icon"
echo "The page: $build/site/ ($(du -sk "$build/site" | cut -f1) KB)"
[ "$serve" -eq 1 ] || exit 0
echo "Kurpo in the browser: http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
