#!/usr/bin/env bash
# The manual page kurpo(6) says what `kurpo --help` says: the same synopsis, the same options with
# the same words, the same table of controls line for line, and every other paragraph of the
# help in its description. A line added to the one and not the other fails here, with both shown.
#
# A program whose help has no table of controls (the room server) is named with "no-controls" after
# its page.
# Usage: man_page.sh PROGRAM MAN_PAGE.gz [no-controls]
set -uo pipefail

readonly KURPO=$1
readonly PAGE=$2
readonly CONTROLS=$([ "${3:-}" = no-controls ] && echo 0 || echo 1)

source "$(dirname "$0")/../e2e/harness.sh"
need_tools groff gzip

"$KURPO" --help >"$WORK/help" || { echo "FAIL - $KURPO --help"; exit 1; }
[ -f "$PAGE" ] || { echo "FAIL - there is no manual page $PAGE"; exit 1; }
# Plain text, one line per filled paragraph, with no hyphenation.
if ! gzip -dc "$PAGE" | groff -man -Tascii -P-cbou -rLL=1000n -ww 2>"$WORK/groff.err" \
  >"$WORK/page"; then
  echo "FAIL - groff cannot read $PAGE:" && cat "$WORK/groff.err"
  exit 1
fi
check "groff renders the page without a warning" test ! -s "$WORK/groff.err"
[ -s "$WORK/groff.err" ] && sed 's/^/     /' "$WORK/groff.err"

# section NAME: the page's section of that title, without the man's indent of 7.
section() {
  awk -v name="$1" '/^[A-Z]/ {inside = ($0 == name); next} inside' "$WORK/page" |
    sed 's/^       //'
}
# paragraph N: the Nth paragraph of the help (from 1), paragraphs parted by blank lines.
paragraph() { awk -v n="$1" 'BEGIN {RS = ""} NR == n' "$WORK/help"; }
# words: the text's words, one space between each.
words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }

# same WHAT EXPECTED ACTUAL: a check that shows both sides when they differ.
same() {
  if [ "$2" = "$3" ]; then
    pass "$1"
  else
    fail "$1"
    diff <(echo "$2") <(echo "$3") | sed 's/^/     /'
  fi
}

paragraphs=$(awk 'BEGIN {RS = ""} END {print NR}' "$WORK/help")
description=$(section DESCRIPTION | words)
seen_options=0
seen_controls=0
for ((n = 1; n <= paragraphs; n++)); do
  text=$(paragraph "$n")
  case "$text" in
    Usage:*)
      same "the synopsis is the usage lines" "$(sed '1s/^Usage: //' <<<"$text" | words)" \
        "$(section SYNOPSIS | words)"
      ;;
    "  -"*)
      seen_options=1
      same "the options are --help's, in the same words" "$(words <<<"$text")" \
        "$(section OPTIONS | words)"
      ;;
    Controls:*)
      seen_controls=1
      # The table is the page's indented block, as it stands in the help.
      same "the controls are --help's, line for line" "$(sed '1d; s/^  //; s/ *$//' <<<"$text")" \
        "$(section CONTROLS | sed -n 's/^  //p' | sed 's/ *$//')"
      ;;
    *)
      check "the description holds the help's paragraph \"$(head -c 40 <<<"$text")...\"" \
        grep -qF -- "$(words <<<"$text")" <<<"$description"
      ;;
  esac
done
check "the help has options (and controls, unless it has none) to compare" \
  test "$seen_options$seen_controls" = "1$CONTROLS"
finish_checks
