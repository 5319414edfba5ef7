#!/usr/bin/env bash
# The layers stay apart: no source of the rules, the drawing, the sound, the shell, the network,
# the pictures or the headless platform is compiled with an SDL header on its include path, and
# none of the game's layers includes Boost's, which only the network link uses; each layer sees
# only the headers of the layers below it (HACKING's table), which a one-line probe shows by
# compiling with the very include flags the build gives the layer; and kurpo-trace, the game run
# without a screen, loads no SDL library at all.
# Usage: layers_apart.sh COMPILE_COMMANDS.json KURPO_TRACE
set -uo pipefail
commands=$1
trace=$2
failed=0

# Each compile command names its source after -c.
layer_commands=$(grep '"command"' "$commands" |
  grep -E -- ' -c [^ ]*/(base|sim|draw|draw/raster|sound|shell|net|assets|platform/headless|generated)/[^ /]*\.cpp"' || true)
count=$(grep -c . <<<"$layer_commands")
if [ "$count" -lt 20 ]; then
  echo "FAIL: only $count sources of the layers in $commands"
  failed=1
fi
# SDL's headers lie in a folder named after it (the desktop platform's own root is lower case).
with_sdl=$(grep -E -- ' (-I ?|-isystem )[^ ]*SDL' <<<"$layer_commands" | grep -oE -- ' -c [^ ]*\.cpp' || true)
if [ -n "$with_sdl" ]; then
  echo "FAIL: compiled with SDL on the include path:"
  sed 's/^ -c /  /' <<<"$with_sdl"
  failed=1
else
  echo "ok: $count sources of the layers, none with SDL on the include path"
fi

# Boost's headers lie where the compiler looks anyway, so no include flag keeps them out: the game's
# layers and the headless platform's interface name none, and the network client's own header
# is out of their reach (the probes below).
root=$(cd "$(dirname "$0")/../.." && pwd)
with_boost=$(cd "$root" && grep -rlE '#include *[<"]boost/' base sim draw sound shell assets \
  platform/platform.h platform/net_link.h platform/headless/headless_platform.h \
  platform/link/link_watch.h || true)
if [ -n "$with_boost" ]; then
  echo "FAIL: includes a Boost header:"
  sed 's/^/  /' <<<"$with_boost"
  failed=1
else
  echo "ok: no layer of the game includes a Boost header"
fi

# A layer, named by one of its sources, and headers it may (yes) or may not (no) include. The
# rules see the seam only as long as they read the held keys themselves.
probes=(
  "draw/raster/raster.cpp  no  sim/table.h platform/platform.h"
  "sim/world.cpp           yes draw/raster/image.h platform/platform.h"
  "sim/world.cpp           no  shell/game_window.h platform/sdl/sdl_platform.h"
  "sim/world.cpp           no  platform/headless/headless_platform.h draw/pause_sign.h"
  "sim/world.cpp           no  sound/cues.h assets/assets.h platform/pad_seats.h"
  "draw/screen.cpp         yes sim/kinds.h assets/assets.h draw/raster/raster.h"
  "draw/screen.cpp         no  shell/title_menu.h sound/effects.h"
  "sound/cues.cpp          yes sim/world.h"
  "sound/cues.cpp          no  shell/command_line.h draw/pause_sign.h"
  "shell/title_menu.cpp    yes draw/pause_sign.h sound/cues.h assets/assets.h"
  "shell/title_menu.cpp    no  platform/sdl/sdl_platform.h platform/headless/headless_platform.h"
  "net/lockstep.cpp        yes sim/input.h sim/rules_version.h base/quoted.h"
  "net/lockstep.cpp        no  platform/platform.h shell/game_window.h platform/sdl/sdl_platform.h"
  "net/lockstep.cpp        no  draw/raster/image.h sound/cues.h platform/pad_seats.h"
  "platform/headless/headless_platform.cpp yes draw/raster/image.h platform/splitmix.h"
  "platform/headless/headless_platform.cpp no  sim/world.h shell/game_window.h"
  "platform/sdl/sdl_keys.cpp yes platform/pad_seats.h draw/raster/xpm.h"
  "platform/sdl/sdl_keys.cpp no  sim/world.h shell/title_menu.h platform/headless/headless_platform.h"
  "shell/title_menu.cpp    no  platform/link/beast_link.h platform/link/link_watch.h"
  "shell/net_session.cpp   yes net/lockstep.h relay/envelope.h"
  "shell/net_session.cpp   no  relay/server/hosted_relay.h relay/rooms.h platform/link/link_watch.h"
  "sim/world.cpp           no  platform/link/beast_link.h platform/link_url.h"
  "platform/headless/headless_platform.cpp yes platform/link/link_watch.h platform/net_link.h"
  "platform/headless/headless_platform.cpp yes relay/envelope.h"
  "platform/headless/headless_platform.cpp no  relay/rooms.h relay/server/relay_server.h"
  "relay/rooms.cpp         yes relay/envelope.h base/quoted.h"
  "relay/rooms.cpp         no  relay/server/relay_server.h sim/world.h platform/platform.h"
  "relay/server/relay_server.cpp yes relay/rooms.h"
  "relay/server/relay_server.cpp no  shell/game_window.h sim/world.h"
)
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
for line in "${probes[@]}"; do
  read -r source allowed headers <<<"$line"
  command=$(grep -m1 -E -- "\"command\": .* -c [^ ]*/$source\"" "$commands")
  if [ -z "$command" ]; then
    echo "FAIL: no compile command for $source"
    failed=1
    continue
  fi
  compiler=$(sed -E 's/^ *"command": "([^ ]+) .*/\1/' <<<"$command")
  # Each flag as one word: the compiler takes a folder joined to -I and -isystem alike.
  mapfile -t flags < <(grep -oE -- ' (-I ?|-isystem )[^ ]+| -std=[^ ]+' <<<"$command" |
    sed -E 's/^ //; s/^(-I|-isystem) /\1/')
  for header in $headers; do
    # From a folder of its own, so that nothing is found beside the probe.
    printf '#include "%s"\n' "$header" >"$probe_dir/probe.cpp"
    output=$(cd "$probe_dir" && "$compiler" "${flags[@]}" -fsyntax-only probe.cpp 2>&1)
    compiled=$?
    if [ "$allowed" = yes ] && [ $compiled -ne 0 ]; then
      echo "FAIL: the layer of $source may include $header, but it does not compile:"
      head -5 <<<"$output"
      failed=1
    elif [ "$allowed" = no ] && [ $compiled -eq 0 ]; then
      echo "FAIL: the layer of $source sees $header"
      failed=1
    elif [ "$allowed" = no ] && ! grep -q -- "$header: No such file" <<<"$output"; then
      echo "FAIL: the probe of $header from the layer of $source failed for another reason:"
      head -5 <<<"$output"
      failed=1
    else
      echo "ok: the layer of $source $([ "$allowed" = yes ] && echo sees || echo "does not see") $header"
    fi
  done
done

libraries=$(ldd "$trace") || { echo "FAIL: ldd cannot read $trace"; exit 1; }
if grep -qi 'sdl' <<<"$libraries"; then
  echo "FAIL: kurpo-trace loads SDL:"
  grep -i 'sdl' <<<"$libraries"
  failed=1
else
  echo "ok: kurpo-trace loads no SDL library"
fi
exit $failed
