#!/bin/sh
# Every MENDED: and KEPT: tag in the code has its row in docs/FIDELITY.md, and
# every row its tag: per file, as many rows of a kind as tags of that kind.
# Usage: tags_test.sh SOURCE_ROOT [--planted]: with --planted, a copy with a
# tag too many and a copy with a row too many must each fail.
set -u
if [ "${2:-}" = --planted ]; then
  WORK="$(mktemp -d)"; trap 'rm -rf "$WORK"' EXIT
  for plant in tag row; do
    rm -rf "$WORK/t"; mkdir "$WORK/t"
    (cd "$1" && cp -r docs game platform session ai netplay transport frontends meet apps "$WORK/t/")
    if [ $plant = tag ]; then echo "// KEPT: planted" >>"$WORK/t/game/round/shots.cpp"
    else sed -i 's/^### KEPT$/### KEPT\n\n| `game\/round\/shots.cpp` (planted) | planted |/' "$WORK/t/docs/FIDELITY.md"; fi
    sh "$0" "$WORK/t" >/dev/null && { echo "FAIL: a planted $plant passed"; exit 1; }
  done
  echo "tags: planted faults found"
  exit 0
fi
cd "$1" || exit 2
fail=0
for kind in MENDED KEPT; do
  # The rows of the kind's table: the file named in backticks in the first column.
  rows="$(awk -v k="### $kind" '$0 == k {on = 1; next} /^#/ {on = 0} on && /^\| `/' docs/FIDELITY.md |
    sed -E 's/^\| `([^`]*)`.*/\1/' | sort | uniq -c)"
  tags="$(grep -rl --include='*.cpp' --include='*.h' "// $kind:" game platform session ai netplay transport frontends meet apps |
    while read -r f; do echo "$(grep -c "// $kind:" "$f") $f"; done | sort -k2)"
  want="$(echo "$rows" | awk '{print $2, $1}' | sort)"
  have="$(echo "$tags" | awk '{print $2, $1}' | sort)"
  if [ "$want" != "$have" ]; then
    echo "FAIL: $kind tags and docs/FIDELITY.md rows differ (file count):"
    echo "--- rows";  echo "$want"
    echo "--- tags";  echo "$have"
    fail=1
  fi
done
[ "$fail" = 0 ] && echo "tags: passed"
exit $fail
