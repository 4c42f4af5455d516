#!/bin/sh
# Prints each side's CPU share in a match and the session's messages.
# Two windows on one virtual display, BLUE driven in the host's, GREEN in the joiner's.
set -u
cd "$(dirname "$0")/.."
B=${1:-build/release/dredmole}
OUT=docs/screenshots
W=$(mktemp -d)
mkdir -p $OUT
Xvfb :96 -screen 0 1600x900x24 -nolisten tcp >$W/xvfb.log 2>&1 & XP=$!
sleep 1
export DISPLAY=:96
cpu() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
$B --host 27990 --scale 1 --mute 2>$W/xh.err & HP=$!
sleep 0.5
$B --join 127.0.0.1:27990 --scale 1 --mute 2>$W/xj.err & JP=$!
HW=$(xdotool search --sync --name 'BLUE' | head -1)
JW=$(xdotool search --sync --name 'GREEN' | head -1)
xdotool windowmove $HW 0 0; xdotool windowmove $JW 700 0
echo "titles: $(xdotool getwindowname $HW) | $(xdotool getwindowname $JW)"
sleep 3
import -window $HW $OUT/network-host-menu.png
xdotool windowfocus --sync $JW; xdotool key F1   # the joiner starts the match: menu keys act on both
sleep 4.5
import -window $HW $OUT/network-host-intro.png
# BLUE: the host's player digs up and right with fire; GREEN: the joiner's goes up and left.
# One keyboard, two windows: the host's keys go to its window without the focus moving.
xdotool keydown --window $HW w Control_L
xdotool keydown Up
sleep 1.5
xdotool keydown --window $HW d
xdotool keydown Left
h0=$(cpu $HP); j0=$(cpu $JP); t0=$(date +%s.%N)
sleep 10
h1=$(cpu $HP); j1=$(cpu $JP); t1=$(date +%s.%N)
import -window $HW $OUT/network-host-blue.png
import -window $JW $OUT/network-joiner-green.png
hz=$(getconf CLK_TCK)
awk -v a=$h0 -v b=$h1 -v c=$j0 -v d=$j1 -v t0=$t0 -v t1=$t1 -v hz=$hz 'BEGIN { w=t1-t0; printf "CPU in the match over %.1f s: host %.2f %%, joiner %.2f %%\n", w, 100*(b-a)/hz/w, 100*(d-c)/hz/w }'
xdotool keyup --window $HW w Control_L d
xdotool keyup Up Left
# F10 in the menu of either ends both; here the joiner closes its window mid-match.
sleep 0.5
kill -TERM $JP  # a stop signal ends the session as a closed window does
i=0; while kill -0 $HP 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
wait $HP; echo "host status $?"; wait $JP; echo "joiner status $?"
echo "--- host"; cat $W/xh.err; echo "--- joiner"; cat $W/xj.err
kill $XP
