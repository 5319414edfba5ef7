#!/usr/bin/env bash
# The layers stay apart: no source of the rules, the drawing, the sound, the shell, the pictures or
# the headless platform is compiled with an SDL header on its include path, and kurpo-trace, the
# game run without a screen, loads no SDL library at all.
# Usage: layers_apart.sh COMPILE_COMMANDS.json KURPO_TRACE
set -uo pipefail
commands=$1
trace=$2
failed=0

# Each compile command names its source after -c.
layer_commands=$(grep '"command"' "$commands" |
  grep -E -- ' -c [^ ]*/(base|sim|draw|draw/raster|sound|shell|assets|platform/headless|generated)/[^ /]*\.cpp"' || true)
count=$(grep -c . <<<"$layer_commands")
if [ "$count" -lt 20 ]; then
  echo "FAIL: only $count sources of the layers in $commands"
  failed=1
fi
with_sdl=$(grep -i 'sdl' <<<"$layer_commands" | grep -oE -- ' -c [^ ]*\.cpp' || true)
if [ -n "$with_sdl" ]; then
  echo "FAIL: compiled with SDL on the include path:"
  sed 's/^ -c /  /' <<<"$with_sdl"
  failed=1
else
  echo "ok: $count sources of the layers, none with SDL on the include path"
fi

libraries=$(ldd "$trace") || { echo "FAIL: ldd cannot read $trace"; exit 1; }
if grep -qi 'sdl' <<<"$libraries"; then
  echo "FAIL: kurpo-trace loads SDL:"
  grep -i 'sdl' <<<"$libraries"
  failed=1
else
  echo "ok: kurpo-trace loads no SDL library"
fi
exit $failed
