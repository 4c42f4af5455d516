#!/bin/sh
# Two windows in one network session on an X server of its own (Xvfb): the
# waiting host's window, a pause that is both machines' and outlasts the
# silence rule, focus loss that pauses nothing, and F10 in one menu that ends
# the other side too, saying why. Skipped where Xvfb or xdotool is missing.
# Usage: net_window_test.sh PATH/TO/dredmole
set -u
BIN="$1"
PIDS=""
XVFB_SCREEN=1600x900x24 . "$(dirname "$0")/../support/own_display.sh"
trap 'for p in $PIDS; do kill -KILL $p 2>/dev/null; done; kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
PORT=$(python3 "$(dirname "$0")/free_port.py")
window_of() { xdotool search --pid "$1" 2>/dev/null | head -1; }
title() { xdotool getwindowname "$1" 2>/dev/null; }

"$BIN" --host "$PORT" --scale 1 --mute 2>"$WORK/host.err" & HP=$!; PIDS="$PIDS $HP"
within 30 '[ -n "$(window_of $HP)" ]' || fail "the waiting host has no window"
HW=$(window_of $HP)
"$BIN" --join "127.0.0.1:$PORT" --scale 1 --mute 2>"$WORK/join.err" & JP=$!; PIDS="$PIDS $JP"
within 30 '[ -n "$(window_of $JP)" ]' || fail "the joiner has no window"
JW=$(window_of $JP)
within 30 'title $HW | grep -q BLUE && title $JW | grep -q GREEN' || fail "titles: $(title $HW) | $(title $JW)"

# Pause in the joiner's window pauses both; longer than the silence rule, and the session holds.
xdotool windowfocus --sync "$JW" key Pause
within 20 'title $HW | grep -q paused && title $JW | grep -q paused' || fail "not both paused: $(title $HW) | $(title $JW)"
sleep 8
kill -0 $HP 2>/dev/null && kill -0 $JP 2>/dev/null || fail "a paused session ended"
# Either player goes on.
xdotool windowfocus --sync "$HW" key Pause
within 20 '! title $HW | grep -q paused && ! title $JW | grep -q paused' || fail "still paused: $(title $HW) | $(title $JW)"

# The focus moves to the other window and back: nobody is paused, nothing ends.
xdotool windowfocus --sync "$JW"; sleep 1; xdotool windowfocus --sync "$HW"; sleep 1
title $HW | grep -q paused && fail "losing the focus paused: $(title $HW)"
kill -0 $HP 2>/dev/null && kill -0 $JP 2>/dev/null || fail "the session ended on a focus change"

# F10 in the host's menu: the program ends there, and the joiner says why before it closes.
xdotool windowfocus --sync "$HW" key F10
within 30 '! kill -0 $HP 2>/dev/null' || fail "F10 did not end the host"
within 30 '! kill -0 $JP 2>/dev/null' || fail "the joiner did not end"
wait $HP; h=$?; wait $JP; j=$?
[ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
grep -q "the other player left" "$WORK/join.err" || fail "the joiner did not say the host left"
grep -q "stopped answering" "$WORK/host.err" "$WORK/join.err" && fail "a side gave up on the other"
echo "network windows: passed"
