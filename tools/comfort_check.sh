#!/bin/sh
# The window host's comforts as a player meets them, under Xvfb: a settings
# file with remapped keys and scale 2 (the window's size), F12 writing the same
# PNG as the headless snapshot of that screen, Pause holding a match still and
# the remapped key driving BLUE once it resumes.
# Usage: sh tools/comfort_check.sh [PATH/TO/dredmole]   (default: the release build)
set -u
cd "$(dirname "$0")/.."
sh tools/ensure-packages.sh xvfb xdotool imagemagick >/dev/null
BIN="${1:-build/release/dredmole}"
WORK="$(mktemp -d)"
export ASAN_OPTIONS=detect_leaks=0
export DISPLAY=:95
export SDL_AUDIODRIVER=dummy
Xvfb "$DISPLAY" -screen 0 1920x1080x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
shot() { import -display "$DISPLAY" -window root "$WORK/$1.png"; }

printf '[window]\nscale = 2\nscreenshots = %s/shots\n[keys]\nblue_up = I\n' "$WORK" >"$WORK/dredmole.conf"
"$BIN" --config "$WORK/dredmole.conf" --clock "1992-03-14 12:00:00.00" 2>"$WORK/err" &
pid=$!
sleep 2
xdotool search --name DREDMOLE windowfocus >/dev/null 2>&1
# A start without a mode opens the launcher over the title: Esc closes it.
i=0
until grep -q "menu: DREDMOLE" "$WORK/err" || [ $i -gt 100 ]; do sleep 0.1; i=$((i + 1)); done
xdotool key Escape
sleep 0.3
geometry="$(xdotool search --name DREDMOLE getwindowgeometry | grep Geometry | tr -d ' ')"
[ "$geometry" = "Geometry:1440x1080" ] || fail "scale 2 window is $geometry (VGA: 720 x 540 twice)"

# The title screen, in the window and headless.
xdotool key F12
sleep 0.5
printf 'wait 1500 ms\nsnapshot title\n' >"$WORK/title.script"
"$BIN" --headless --script "$WORK/title.script" --out "$WORK" --clock "1992-03-14 12:00:00.00" 2>/dev/null
set -- "$WORK"/shots/dredmole-*.png
if [ ! -f "$1" ]; then fail "F12 wrote no screenshot"; elif ! cmp -s "$1" "$WORK/title.png"; then
  fail "F12 screenshot differs from the headless snapshot"
fi

# A match, paused: nothing moves, not even with the remapped key held.
xdotool key F1
sleep 5
xdotool key Pause
sleep 0.5
xdotool search --name "DREDMOLE - paused" >/dev/null 2>&1 || fail "no 'paused' in the title"
shot paused1
xdotool keydown i
sleep 3
xdotool keyup i
shot paused2
cmp -s "$WORK/paused1.png" "$WORK/paused2.png" || fail "the picture changed while paused"
xdotool key Pause
sleep 0.5
xdotool keydown i
sleep 1
xdotool keyup i
shot resumed
cmp -s "$WORK/paused2.png" "$WORK/resumed.png" && fail "BLUE did not move on I after the pause"
kill -TERM "$pid"
wait "$pid" || fail "status $? at the end"
[ "$failures" = 0 ] && echo "all comfort checks passed"
exit "$failures"
