#!/bin/sh
# Two windows in one network session on a virtual display of their own: each
# side's CPU share while the host waits, in the menu, in a match (BLUE driven
# in the host's window, GREEN in the joiner's, sound off) and while the other
# side is stalled; screenshots and the session's messages into OUT_DIR.
#   sh tools/net_windows.sh OUT_DIR [BINARY]      SECONDS=10 for each measurement
# Every wait is bounded; the display and the port are free ones.
set -u
cd "$(dirname "$0")/.."
OUT=${1:?usage: net_windows.sh OUT_DIR [BINARY]}
B=${2:-build/release/dredmole}
S=${SECONDS_EACH:-10}
mkdir -p "$OUT"
PIDS=""
XVFB_SCREEN=1600x900x24 . tests/support/own_display.sh
W=$WORK
trap 'for p in $PIDS; do kill -CONT $p 2>/dev/null; kill -KILL $p 2>/dev/null; done; kill $XVFB 2>/dev/null; rm -rf "$W"' EXIT
fail() { echo "net_windows: $*" >&2; for f in "$W"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
PORT=$(python3 tests/net/free_port.py)
cpu() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
window_of() { xdotool search --pid "$1" 2>/dev/null | head -1; }
# CPU share of the host's process (and the joiner's, when given) over S seconds.
share() { awk -v a=$1 -v b=$2 -v t=$3 -v hz=$(getconf CLK_TCK) 'BEGIN { printf "%.2f %%", 100 * (b - a) / hz / t }'; }
measure() {
  what=$1 h0=$(cpu $2) j0=$([ $# -gt 2 ] && cpu $3 || echo 0) t0=$(date +%s.%N)
  sleep "$S"
  h1=$(cpu $2) j1=$([ $# -gt 2 ] && cpu $3 || echo 0) t=$(awk -v a=$t0 -v b=$(date +%s.%N) 'BEGIN { print b - a }')
  echo "$what over ${S} s: host $(share $h0 $h1 $t)$([ $# -gt 2 ] && echo ", joiner $(share $j0 $j1 $t)")"
}

$B --host "$PORT" --scale 1 --mute 2>"$W/host.err" & HP=$!; PIDS="$PIDS $HP"
within 10 '[ -n "$(window_of $HP)" ]' || fail "the host has no window"
HW=$(window_of $HP)
sleep 1
measure "waiting for the other player" $HP
import_png() { xwd -silent -id "$1" 2>/dev/null >"$W/shot.xwd" && convert "$W/shot.xwd" "$2" 2>/dev/null || scrot -o "$2" 2>/dev/null; }
import_png "$HW" "$OUT/network-host-waiting.png"
$B --join "127.0.0.1:$PORT" --scale 1 --mute 2>"$W/join.err" & JP=$!; PIDS="$PIDS $JP"
within 10 '[ -n "$(window_of $JP)" ]' || fail "the joiner has no window"
JW=$(window_of $JP)
within 10 'xdotool getwindowname $HW | grep -q BLUE && xdotool getwindowname $JW | grep -q GREEN' || fail "no session"
xdotool windowmove "$HW" 0 0; xdotool windowmove "$JW" 760 0
echo "titles: $(xdotool getwindowname $HW) | $(xdotool getwindowname $JW)"
sleep 2
measure "menu" $HP $JP
scrot -o "$OUT/network-menu.png"
xdotool windowfocus --sync "$JW" key F1   # menu keys act on both
sleep 4.5
# BLUE digs up and right with fire from the host's window; GREEN up and left
# from the joiner's. One keyboard, two windows: the joiner's has the focus, the
# host's keys go to its window without it (moving the focus lets go of them).
xdotool keydown --window "$HW" w Control_L
xdotool keydown Up
sleep 1.5
xdotool keydown --window "$HW" d
xdotool keydown Left
sleep 1
measure "match, both tanks moving and firing" $HP $JP
scrot -o "$OUT/network-match.png"
xdotool keyup --window "$HW" w Control_L d
xdotool keyup Up Left
# The joiner stops (a hung machine): the host waits, then gives up on it within the silence rule.
kill -STOP $JP
S=4 measure "waiting for a stalled joiner" $HP
echo "host's title while the joiner is stopped: $(xdotool getwindowname $HW)"
within 15 '! kill -0 $HP 2>/dev/null' || fail "the host did not give up on the stalled joiner"
kill -CONT $JP
within 15 '! kill -0 $JP 2>/dev/null' || fail "the joiner did not end"
wait $HP; echo "host status $?"; wait $JP; echo "joiner status $?"
echo "--- host"; cat "$W/host.err"; echo "--- joiner"; cat "$W/join.err"
