#!/usr/bin/env bash
# The Debian package as cpack makes it passes lintian, Debian's own package checker, with no error
# and no warning (its notes for information are shown, and do not fail).
#
# Usage: lintian.sh BUILD_DIR
set -uo pipefail

readonly BUILD=$1

source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/make_deb.sh"
need_tools lintian

make_deb "$BUILD"
# Run as root, lintian says it would rather not be, on stderr: only its findings count.
lintian --fail-on error,warning --info "$DEB" >"$WORK/lintian.log" 2>"$WORK/lintian.err"
status=$?
check "lintian finds no error and no warning in $(basename "$DEB")" test "$status" = 0
sed 's/^/     /' "$WORK/lintian.log"
[ "$status" = 0 ] || sed 's/^/     /' "$WORK/lintian.err"
finish_checks
