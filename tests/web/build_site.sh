#!/usr/bin/env bash
# Builds the page: build_site.sh SOURCE_DIR BUILD_DIR FONTGEN ICON, FONTGEN and ICON being a
# kurpo-fontgen and a kurpo-icon built for this machine; the site lands in BUILD_DIR/site. Exits with 77 (skipped) where
# emscripten is not installed.
set -euo pipefail
command -v emcmake >/dev/null || { echo "skipped: emscripten is not installed"; exit 77; }
# emcc's own JavaScript tools need Debian's acorn, which a node that is not Debian's does not find.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DKURPO_FONTGEN="$(realpath "$3")" \
  -DKURPO_ICON="$(realpath "$4")" >/dev/null
cmake --build "$2" -j"$(($(nproc) < 8 ? $(nproc) : 8))"
