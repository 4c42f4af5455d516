#!/bin/sh
# Host faults with the real window under Xvfb: a stop signal or a closed window
# in the middle of a match ends the program cleanly (status 0, no sanitizer
# report), and a missing audio device only costs the sound.
# Usage: sh tools/host_faults.sh [PATH/TO/dredmole]   (default: the debug build, with sanitizers)
set -u
cd "$(dirname "$0")/.."
sh tools/ensure-packages.sh xvfb xdotool libx11-dev >/dev/null
BIN="${1:-build/debug/dredmole}"
WORK="$(mktemp -d)"
# Leak checking stays with the test suite: the system's D-Bus and GL libraries,
# loaded by SDL at run time, leave allocations behind at exit that are not ours.
export ASAN_OPTIONS=detect_leaks=0
export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/wm_delete" tools/wm_delete.c -lX11
sleep 1
failures=0

# A start without a mode opens the launcher over the title: Esc closes it.
close_launcher() {
  i=0
  until grep -q "menu: DREDMOLE" "$WORK/err" || [ $i -gt 100 ]; do sleep 0.1; i=$((i + 1)); done
  xdotool key Escape
}

# mid_match FAULT: starts a match, holds keys, then delivers the fault.
mid_match() {
  "$BIN" --mute --scale 1 2>"$WORK/err" &
  pid=$!
  sleep 1.5
  xdotool search --name DREDMOLE windowfocus >/dev/null 2>&1
  close_launcher
  xdotool key F1
  sleep 4.5
  xdotool keydown w keydown d keydown Up
  sleep 1
  case "$1" in
    TERM | INT) kill -"$1" "$pid" ;;
    close) "$WORK/wm_delete" ;;
  esac
  xdotool keyup w keyup d keyup Up
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: $1 mid-match: still running"; kill -9 "$pid"; failures=$((failures + 1)); return
  fi
  wait "$pid"
  status=$?
  if [ "$status" != 0 ] || grep -q -E "Sanitizer|runtime error" "$WORK/err"; then
    echo "FAIL: $1 mid-match: status $status"; cat "$WORK/err"; failures=$((failures + 1))
  else
    echo "ok: $1 mid-match ends cleanly"
  fi
}

mid_match TERM
mid_match INT
mid_match close

# No audio device: the game runs silently and says so once.
SDL_AUDIODRIVER=none-such "$BIN" --scale 1 2>"$WORK/err" &
pid=$!
sleep 1.5
xdotool search --name DREDMOLE windowfocus >/dev/null 2>&1
close_launcher
xdotool key F10
wait "$pid"
status=$?
if [ "$status" != 0 ] || [ "$(grep -c -i sound "$WORK/err")" != 1 ]; then
  echo "FAIL: no audio device: status $status"; cat "$WORK/err"; failures=$((failures + 1))
else
  echo "ok: no audio device runs silently: $(grep -i sound "$WORK/err")"
fi
exit "$failures"
