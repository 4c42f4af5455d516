#!/bin/sh
# The manual page lists the options --help lists, in its order, each with the
# same value and text (the usage's line breaks flow in the page).
# Usage: man_page_test.sh DREDMOLE MAN_PAGE.gz
set -u
DREDMOLE="$1"
PAGE="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# "  --name VALUE   text" and its continuation lines, as "--name VALUE<tab>text".
"$DREDMOLE" --help | awk '
  function flush() { if (option != "") print option "\t" text }
  /^  -/ { flush(); line = substr($0, 3); gap = index(line, "  ")
           option = gap ? substr(line, 1, gap - 1) : line
           text = gap ? substr(line, gap) : ""; sub(/^ +/, "", text); next }
  /^   / && option != "" { more = $0; sub(/^ +/, "", more); text = text " " more }
  END { flush() }' >"$WORK/help"
# Each ".TP" tag line and the text below it, with the fonts and escapes undone.
gzip -dc "$PAGE" | awk '
  function plain(s) { gsub(/\\f[BIR]/, "", s); gsub(/\\-/, "-", s); gsub(/\\e/, "\\", s); gsub(/\\&/, "", s); return s }
  function flush() { if (option != "") print option "\t" text; option = "" }
  /^\.TP/ { flush(); tag = 1; next }
  /^\./ { flush(); next }
  tag { option = plain($0); text = ""; tag = 0; next }
  option != "" { text = text (text == "" ? "" : " ") plain($0) }
  END { flush() }' >"$WORK/page"

failures=0
cut -f1 "$WORK/help" >"$WORK/help.options"
cut -f1 "$WORK/page" >"$WORK/page.options"
if [ ! -s "$WORK/help.options" ] || ! diff "$WORK/help.options" "$WORK/page.options" >"$WORK/diff"; then
  echo "FAIL: the options differ (< --help, > the manual page):"; cat "$WORK/diff"; failures=1
# The last line of --help names options without a text; the page gives them one.
elif ! awk -F '\t' 'NR == FNR { want[FNR] = $2; next } want[FNR] != "" && want[FNR] != $2 {
       print "FAIL: " $1 ": --help says \"" want[FNR] "\", the page \"" $2 "\""; bad = 1 } END { exit bad }' \
     "$WORK/help" "$WORK/page"; then
  failures=1
fi
[ "$failures" = 0 ] && echo "$(wc -l <"$WORK/page.options") options, the same in --help and the manual page"
exit "$failures"
