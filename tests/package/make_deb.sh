# shellcheck shell=bash
# Sourced after the end-to-end harness: make_deb BUILD_DIR makes the Debian package with cpack
# in the scratch folder and sets DEB to it, or ends the test as failed, with cpack's words.
make_deb() {
  local debs
  if ! cpack -G DEB --config "$1/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1; then
    cat "$WORK/cpack.log"
    echo "FAIL - cpack -G DEB"
    exit 1
  fi
  debs=("$WORK"/out/kurpo_*.deb)
  if [ ! -f "${debs[0]}" ]; then
    cat "$WORK/cpack.log"
    echo "FAIL - cpack made no kurpo_*.deb"
    exit 1
  fi
  DEB=${debs[0]}
  echo "# $(basename "$DEB"), $(stat -c %s "$DEB") bytes"
}
