#!/bin/sh
# The Windows program under Wine plays exactly as the Linux one: every replay
# of the corpus replays, and a table of scripts on every adapter gives the same
# snapshots, world files and recordings byte for byte; each side's recording
# replays on the other.
# Usage: windows_test.sh LINUX_DREDMOLE WINDOWS_DREDMOLE_EXE
set -u
BIN=$1
EXE=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$EXE" ] || { echo "SKIPPED: no Windows build ($EXE; sh tools/windows.sh makes it)"; exit 77; }
EXE=$(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")
WINE=$(command -v wine64 || command -v wine || true)
[ -n "$WINE" ] || { echo "SKIPPED: wine64 is not installed"; exit 77; }
# A Wine of our own under the build folder, quiet.
export WINEPREFIX="${WINEPREFIX:-$(dirname "$EXE")/wine-prefix}" WINEDEBUG=-all
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Wine sees the machine's root as drive Z:.
win() { "$WINE" "$EXE" "$@" </dev/null; }
"$WINE" wineboot -i >/dev/null 2>&1

for replay in "$ROOT"/tests/replays/*.dmr; do
  win --headless --replay "Z:$replay" >"$WORK/out" 2>&1 || { fail "$(basename "$replay") does not replay"; cat "$WORK/out"; }
done

# Scripts: the title and menu, the help pages, a match with keys held and
# fired, and a match of two computers.
cat >"$WORK/menu.txt" <<'EOF'
wait 2000 ms
snapshot title
tap f2
wait 1500 ms
snapshot help
tap esc
wait 500 ms
world menu
EOF
cat >"$WORK/match.txt" <<'EOF'
wait 2000 ms
tap f1
wait 3400 ms
snapshot intro
press lctrl
press d
press right
wait 40 ticks
release d
press w
press enter
wait 60 ticks
snapshot round
world round
release w
release lctrl
release enter
release right
wait 100 ticks
snapshot later
EOF
cat >"$WORK/computers.txt" <<'EOF'
wait 2000 ms
tap f1
wait 30000 ms
snapshot played
world played
EOF
clock="1992-03-14 12:00:00.00"
for adapter in vga mcga ega cga att; do
  for script in menu match computers; do
    case=$adapter-$script
    set -- --headless --adapter "$adapter" --clock "$clock" --script "$WORK/$script.txt"
    [ "$script" = computers ] && set -- "$@" --computer blue:hard --computer green:easy
    mkdir -p "$WORK/linux/$case" "$WORK/windows/$case"
    "$BIN" "$@" --out "$WORK/linux/$case" --record "$WORK/linux/$case/r.dmr" >/dev/null 2>&1 ||
      { fail "$case: the Linux program failed"; continue; }
    # The same arguments with Windows paths.
    shift 7
    win --headless --adapter "$adapter" --clock "$clock" --script "Z:$WORK/$script.txt" "$@" \
      --out "Z:$WORK/windows/$case" --record "Z:$WORK/windows/$case/r.dmr" >/dev/null 2>&1 ||
      { fail "$case: the Windows program failed"; continue; }
    for f in "$WORK/linux/$case"/*; do
      name=$(basename "$f")
      cmp -s "$f" "$WORK/windows/$case/$name" || fail "$case: $name differs"
    done
    [ "$(ls "$WORK/linux/$case" | wc -l)" = "$(ls "$WORK/windows/$case" | wc -l)" ] || fail "$case: other files"
    "$BIN" --headless --replay "$WORK/windows/$case/r.dmr" >/dev/null 2>&1 || fail "$case: Windows recording on Linux"
    win --headless --replay "Z:$WORK/linux/$case/r.dmr" >/dev/null 2>&1 || fail "$case: Linux recording on Windows"
  done
done

[ "$failures" = 0 ] && echo "the Windows program plays as the Linux one"
[ "$failures" = 0 ]
