#!/bin/sh
# Two windows and a spectator's meeting through a meeting server on one virtual
# display, as players would: screenshots of all three in OUT (default /tmp/dredmole-meet).
#   sh tools/meet_windows.sh [BINARY] [OUT]
set -u
cd "$(dirname "$0")/.."
B=${1:-build/release/dredmole}
OUT=${2:-/tmp/dredmole-meet}
W=$(mktemp -d)
mkdir -p "$OUT"
Xvfb :97 -screen 0 2000x600x24 -nolisten tcp >$W/xvfb.log 2>&1 & XP=$!
sleep 1
export DISPLAY=:97
# A window manager gives the focus, so the window with it is not paused.
openbox >/dev/null 2>&1 & OP=$!
sleep 0.5
# Three windows on one display: none pauses when another has the keyboard.
printf '[window]\npause_on_focus_loss = false\n' >$W/dredmole.conf
B="$B --config $W/dredmole.conf"
$B --server 27975 2>$W/server.err & SP=$!
sleep 0.3
$B --host @127.0.0.1:27975 --scale 1 --mute 2>$W/host.err & HP=$!
while ! grep -q "room code" $W/host.err; do sleep 0.1; done
CODE=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' $W/host.err)
$B --join "$CODE@127.0.0.1:27975" --scale 1 --mute 2>$W/join.err & JP=$!
HW=$(xdotool search --sync --pid $HP | head -1)
JW=$(xdotool search --sync --pid $JP | head -1)
$B --watch "$CODE@127.0.0.1:27975" --scale 1 --mute 2>$W/watch.err & WP=$!
VW=$(xdotool search --sync --pid $WP | head -1)
xdotool windowmove $HW 0 0; xdotool windowmove $JW 665 0; xdotool windowmove $VW 1330 0
echo "titles: $(xdotool getwindowname $HW) | $(xdotool getwindowname $JW) | $(xdotool getwindowname $VW)"
sleep 2
xdotool windowactivate --sync $JW; xdotool key F1
sleep 4.5
xdotool keydown --window $HW w Control_L
xdotool keydown Up
sleep 3
xdotool keyup --window $HW w Control_L
xdotool keyup Up
sleep 1
import -window root "$OUT/meet-all-three.png"
import -window $HW "$OUT/meet-host.png"; import -window $JW "$OUT/meet-joiner.png"; import -window $VW "$OUT/meet-spectator.png"
kill -TERM $JP
i=0; while kill -0 $HP 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
kill -TERM $HP $WP 2>/dev/null; sleep 1
kill $SP $OP $XP 2>/dev/null
for f in host join watch; do echo "--- $f"; cat $W/$f.err; done
rm -rf $W
