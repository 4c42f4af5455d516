#!/bin/sh
# The real window binary on an X server of its own (Xvfb, no window manager):
# Ctrl and Alt held at start call up the diagnostic, a missing sound device
# costs one line on stderr, and --wav records the speaker; then on a second
# server with openbox, the default window fits the screen with its frame.
# Skipped where Xvfb or xdotool is not installed (the frame check, openbox or x11-utils).
# Usage: window_test.sh PATH/TO/dredmole
set -u
BIN="$1"
. "$(dirname "$0")/support/own_display.sh"
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0
printf 'wait 500 ms\nsnapshot shown\nquit\n' >"$WORK/look.script"

# Ctrl and Alt held before the program starts. They stay down only while
# xdotool runs: the server lets go of a client's keys when it exits.
xdotool keydown ctrl alt sleep 10 &
HOLD=$!
sleep 0.5
timeout 20 "$BIN" --mute --script "$WORK/look.script" --out "$WORK" 2>"$WORK/err" </dev/null
status=$?
kill $HOLD 2>/dev/null
wait $HOLD 2>/dev/null
xdotool keyup ctrl alt
if [ "$status" != 0 ] || ! grep -q "HIT <ENTER>" "$WORK/shown.txt"; then
  echo "FAIL: Ctrl+Alt held at start -> status $status, no diagnostic"; cat "$WORK/err"; failures=$((failures + 1))
fi

# No sound device: ALSA asked for a card that is not there says so in the program's one line.
SDL_AUDIODRIVER=alsa AUDIODEV=hw:NoSuchCard timeout 20 "$BIN" --script "$WORK/look.script" --out "$WORK" \
  >/dev/null 2>"$WORK/err" </dev/null
status=$?
if [ "$status" != 0 ] || [ "$(wc -l <"$WORK/err")" != 1 ] || ! grep -q "^dredmole: no sound" "$WORK/err"; then
  echo "FAIL: no sound device -> status $status, stderr:"; cat "$WORK/err"; failures=$((failures + 1))
fi

# --wav with the window records the speaker too: a match's first tones, as headless.
printf 'wait 500 ms\ntap F1\nwait 4000 ms\npress LCtrl\nwait 1000 ms\nrelease LCtrl\nwait 500 ms\nquit\n' >"$WORK/fire.script"
timeout 30 "$BIN" --mute --script "$WORK/fire.script" --out "$WORK" --wav "$WORK/w.wav" >/dev/null 2>"$WORK/err" </dev/null
status=$?
size=$(wc -c <"$WORK/w.wav" 2>/dev/null || echo 0)
if [ "$status" != 0 ] || [ "$size" -lt 100000 ] || [ "$(head -c 4 "$WORK/w.wav")" != RIFF ]; then
  echo "FAIL: --wav with the window -> status $status, $size bytes"; cat "$WORK/err"; failures=$((failures + 1))
fi

# With a window manager on a 1280 x 1024 screen, the default CGA window (a
# 4:3 picture twice 640 x 480 would fill the width) fits with its frame.
if command -v openbox >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1; then
  Xvfb -displayfd 4 -screen 0 1280x1024x24 4>"$WORK/display2" >/dev/null 2>&1 &
  XVFB2=$!
  trap 'kill $XVFB $XVFB2 2>/dev/null; rm -rf "$WORK"' EXIT
  i=0
  while [ ! -s "$WORK/display2" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  DISPLAY=":$(cat "$WORK/display2")" openbox >/dev/null 2>&1 &
  WM=$!
  sleep 1
  printf 'wait 3000 ms\nquit\n' >"$WORK/stay.script"
  DISPLAY=":$(cat "$WORK/display2")" timeout 20 "$BIN" --mute --adapter cga --script "$WORK/stay.script" \
    >/dev/null 2>"$WORK/err" </dev/null &
  RUN=$!
  sleep 2
  id=$(DISPLAY=":$(cat "$WORK/display2")" xdotool search --name DREDMOLE 2>/dev/null | head -1)
  geometry=$(DISPLAY=":$(cat "$WORK/display2")" xwininfo -id "$id" 2>/dev/null |
    awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}')
  frame=$(DISPLAY=":$(cat "$WORK/display2")" xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed 's/.*= //; s/,//g')
  wait $RUN
  kill $WM 2>/dev/null
  set -- $geometry $frame
  if [ $# != 8 ] || [ $(($1 - $5)) -lt 0 ] || [ $(($2 - $7)) -lt 0 ] || [ $(($1 + $3 + $6)) -gt 1280 ] ||
     [ $(($2 + $4 + $8)) -gt 1024 ]; then
    echo "FAIL: CGA window with its frame (x y w h, left right top bottom: $geometry, $frame) leaves a 1280 x 1024 screen"
    failures=$((failures + 1))
  fi
fi

[ "$failures" = 0 ] && echo "all window checks passed"
exit "$failures"
