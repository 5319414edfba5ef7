#!/usr/bin/env bash
# For maintainers: runs the README's test command on a fresh, minimal Debian 12, to find what
# tools/install-deps.sh has come to miss. It makes a throwaway chroot with debootstrap (the minbase
# variant, with only git, ca-certificates and sudo added), clones a branch of this repository into
# it, and runs ./tools/test.sh there as a user who may use sudo. Everything it made or mounted goes
# when it ends, however it ends.
#
# Usage (as root, with debootstrap installed): tools/fresh-debian.sh [BRANCH]
#   BRANCH  what to clone (default: the branch checked out here); the commits must be committed
#   KURPO_DEBIAN_MIRROR  the Debian mirror to install from (default: http://deb.debian.org/debian)
set -euo pipefail

readonly REPO=$(cd "$(dirname "$0")/.." && pwd)
readonly BRANCH=${1:-$(git -C "$REPO" rev-parse --abbrev-ref HEAD)}
readonly MIRROR=${KURPO_DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
  echo "fresh-debian: run as root, with debootstrap installed" >&2
  exit 2
fi

ROOT=$(mktemp -d) # under $TMPDIR or /tmp: a few GB by the end
chmod 755 "$ROOT"  # the chroot's / must be open to its user
LOG=$(mktemp)
MOUNTS=()
cleanup() {
  local i
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do
    umount "${MOUNTS[i]}" || umount -l "${MOUNTS[i]}"
  done
  # Nothing may be mounted below the chroot when it is removed.
  if ! grep -q " $ROOT/" /proc/mounts; then rm -rf "$ROOT"; fi
  rm -f "$LOG"
}
trap cleanup EXIT

echo "# debootstrap bookworm from $MIRROR"
if ! debootstrap --variant=minbase --include=git,ca-certificates,sudo bookworm "$ROOT" "$MIRROR" \
  >"$LOG" 2>&1; then
  cat "$LOG"
  exit 1
fi

# A fresh install has the updates and the security archive as well.
security=${MIRROR%/debian}/debian-security
cat >"$ROOT/etc/apt/sources.list" <<SOURCES
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb $security bookworm-security main
SOURCES
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
# The chroot trusts what this machine trusts: a network that inspects TLS has a CA of its own on
# every machine, and npm fetches the page's test driver over TLS.
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
  cp /etc/ssl/certs/ca-certificates.crt "$ROOT/usr/local/share/ca-certificates/this-machine.crt"
  chroot "$ROOT" update-ca-certificates >/dev/null 2>&1
fi
echo "export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt" >"$ROOT/etc/profile.d/ca.sh"
echo "127.0.1.1 $(hostname)" >>"$ROOT/etc/hosts"
chroot "$ROOT" useradd --create-home --shell /bin/bash player
echo "player ALL=(ALL) NOPASSWD: ALL" >"$ROOT/etc/sudoers.d/player"
chmod 440 "$ROOT/etc/sudoers.d/player"

# The virtual X servers of the tests need /proc, ptys, shared memory and a /tmp of their own.
mount_in() { # TYPE TARGET [OPTIONS]
  mount -t "$1" "$1" "$ROOT$2" ${3:+-o "$3"}
  MOUNTS+=("$ROOT$2")
}
mount_in proc /proc
mount_in devpts /dev/pts newinstance,ptmxmode=0666
mount_in tmpfs /dev/shm mode=1777
mount_in tmpfs /tmp mode=1777

git clone --quiet --branch "$BRANCH" "$REPO" "$ROOT/home/player/kurpo"
chroot "$ROOT" chown -R player:player /home/player/kurpo
echo "# ./tools/test.sh on $(git -C "$REPO" rev-parse --short "$BRANCH") ($BRANCH)"
started=$SECONDS
status=0
chroot "$ROOT" su --login player --command 'cd kurpo && ./tools/test.sh' || status=$?
echo "# ./tools/test.sh ended with status $status after $((SECONDS - started)) s"
exit "$status"
