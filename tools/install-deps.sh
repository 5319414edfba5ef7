#!/usr/bin/env bash
# Installs what building, playing and testing Kurpo needs on Debian 12, and nothing that is there already:
# the Debian packages, then the page's test driver from its lockfile (tests/web).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libboost-dev fontconfig fonts-dejavu-core libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick openbox sox libx11-dev libxdamage-dev
  dpkg-dev file desktop-file-utils lintian groff-base
  # the room server (relay/): Boost's Beast and Asio, header-only; HAProxy in front of several
  # relays (tools/relay-cluster.sh) and for TLS
  libboost-dev haproxy
  emscripten chromium python3
  # the fuzz targets (tests/fuzz): clang, and libFuzzer with the sanitizers' runtimes
  clang libclang-rt-14-dev
  # chromium's setuid sandbox: a user other than root needs it wherever user namespaces cannot be
  # made (in a container or a chroot), and apt leaves it out as a recommendation only.
  chromium-sandbox)
# Node for the page's tests: Debian's, unless a node and an npm are there already.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# puppeteer-core as the lockfile pins it; it drives the chromium above and downloads no browser.
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
  [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  echo "Installing the page's test driver (npm ci in tests/web)"
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
fi
