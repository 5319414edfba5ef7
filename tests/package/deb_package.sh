#!/usr/bin/env bash
# The Debian package as cpack makes it, read with dpkg-deb and never installed: its files, its
# desktop entry and icons, its manual page, copyright and changelog, and the runtime libraries it
# declares.
#
# Usage: deb_package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

readonly BUILD=$1
readonly SOURCE=$2
readonly DESKTOP=$SOURCE/packaging/kurpo.desktop

source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/make_deb.sh"
need_tools cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog

make_deb "$BUILD"
readonly DEB

# The files, without the directories that hold them.
dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ {print $1, $NF}' | sort -k2 >"$WORK/files"
cat >"$WORK/expected" <<'LIST'
./lib/systemd/system/kurpo-relay.service
./usr/games/kurpo
./usr/games/kurpo-relay
./usr/share/applications/kurpo.desktop
./usr/share/doc/kurpo/changelog.gz
./usr/share/doc/kurpo/copyright
./usr/share/icons/hicolor/128x128/apps/kurpo.png
./usr/share/icons/hicolor/32x32/apps/kurpo.png
./usr/share/icons/hicolor/64x64/apps/kurpo.png
./usr/share/man/man1/kurpo-relay.1.gz
./usr/share/man/man6/kurpo.6.gz
LIST
check "the package holds the game, the room server and its unit, the desktop entry, icons, manual pages" \
  diff <(awk '{print $2}' "$WORK/files") "$WORK/expected"
for program in games/kurpo games/kurpo-relay; do
  check "$program is executable by everyone" \
    grep -q "^-rwxr-xr-x ./usr/$program\$" "$WORK/files"
done

field() { dpkg-deb -f "$DEB" "$1"; }
depends=$(field Depends)
echo "     Depends: $depends"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libstdc++6 libc6; do
  check "it declares $lib" bash -c "tr ',' '\n' <<<'$depends' | grep -q '^ *$lib\( (>= [^)]*)\)\?$'"
done
# The text is drawn from glyphs made at build time and the pictures decoded by the game itself: no
# font or image library at run time.
for lib in libsdl2-ttf-2.0-0 libsdl2-image-2.0-0; do
  check "it does not declare $lib" bash -c "! grep -q '$lib' <<<'$depends'"
done
check "it is the package kurpo in section games" \
  test "$(field Package) $(field Section)" = "kurpo games"
# dpkg shows a long description line by line; a list joined by CMake puts a ";" on one of them.
description=$(field Description)
check "the description is a summary and three lines of text, no line a stray \";\"" \
  bash -c "[ \"\$(wc -l <<<'$description')\" = 4 ] && ! grep -q '^ *;' <<<'$description'"
check "it is built for this machine ($(field Architecture))" \
  test "$(field Architecture)" = "$(dpkg --print-architecture)"

# Unpacked into a scratch directory only, to read the entry and the icons.
dpkg-deb -x "$DEB" "$WORK/root"
check "the desktop entry is the one in the sources" \
  cmp -s "$DESKTOP" "$WORK/root/usr/share/applications/kurpo.desktop"
check "the entry starts the program on the path, with the icon, in the Game category" \
  bash -c "grep -qx 'Exec=kurpo' '$DESKTOP' && grep -qx 'Icon=kurpo' '$DESKTOP' &&
           grep -q '^Categories=\(.*;\)\?Game;' '$DESKTOP'"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate accepts the entry" \
    desktop-file-validate "$WORK/root/usr/share/applications/kurpo.desktop"
else
  echo "# desktop-file-validate is not installed: the entry is not validated"
fi
check "the copyright is the one in the sources" \
  cmp -s "$SOURCE/packaging/copyright" "$WORK/root/usr/share/doc/kurpo/copyright"
check "the changelog's last entry is of the package's version $(field Version)" \
  test "$(gzip -dc "$WORK/root/usr/share/doc/kurpo/changelog.gz" |
    dpkg-parsechangelog -l - -S Version)" = "$(field Version)"
for page in man6/kurpo.6.gz man1/kurpo-relay.1.gz; do
  check "the manual page $page is the one the build made" \
    cmp -s "$BUILD/packaging/${page#*/}" "$WORK/root/usr/share/man/$page"
done
# A PNG's width and height stand in its IHDR chunk, bytes 16 to 23, big-endian.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 32 64 128; do
  icon="$WORK/root/usr/share/icons/hicolor/${size}x${size}/apps/kurpo.png"
  check "the ${size}x${size} icon is a PNG of that size" \
    bash -c "[ \"\$(head -c 8 '$icon' | od -An -tx1 | tr -d ' ')\" = 89504e470d0a1a0a ] &&
             [ '$(png_size "$icon")' = '${size}x${size}' ]"
done

if [ "$FAILURES" -gt 0 ]; then
  echo "$FAILURES check(s) failed"
  exit 1
fi
echo "all checks passed"
