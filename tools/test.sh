#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools and its tests (the release preset), and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
