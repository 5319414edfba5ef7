#!/usr/bin/env bash
# Installs what building, playing and testing Kurpo needs on Debian 12, and nothing that is there already.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fontconfig fonts-dejavu-core libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick openbox sox libx11-dev libxdamage-dev
  dpkg-dev file desktop-file-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
