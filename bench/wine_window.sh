#!/bin/sh
# CPU of a match in the window, the Windows program under Wine beside the
# Linux one, on a virtual X display (Xvfb): muted, 720 x 400 (VGA, scale 1,
# square pixels), both players holding keys that scroll both views every frame.
#
#   sh bench/wine_window.sh [LINUX_BINARY] [WINDOWS_EXE]
#       (default build/release/dredmole and build/windows/dredmole.exe)
#
# The Linux figure is the game's process; the Wine figure is every process of
# Wine's prefix (the game, wineserver, Wine's own services), so Wine's cost is
# in it; the game's process alone is shown beside it. Xvfb's share is shown
# for both. MATCH_SECONDS (default 10) sets the measuring span.
set -eu
cd "$(dirname "$0")/.."
LINUX=${1:-build/release/dredmole}
EXE=${2:-build/windows/dredmole.exe}
MATCH_SECONDS=${MATCH_SECONDS:-10}
HZ=$(getconf CLK_TCK)
WINE=$(command -v wine64 || command -v wine)
export WINEPREFIX="$(cd "$(dirname "$EXE")" && pwd)/wine-prefix" WINEDEBUG=-all
WORK=$(mktemp -d)
XVFB="" GAME=""
trap 'kill $GAME $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT

ticks() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }' || echo 0; }
# The processes of our Wine prefix: those working in it (Wine's services in
# its system32), and its wineserver, which works in a folder named after the
# prefix's device and inode.
wine_pids() {
  server=$(stat -c '%d %i' "$WINEPREFIX" | awk '{ printf "server-%x-%x", $1, $2 }')
  for d in /proc/[0-9]*; do
    cwd=$(readlink "$d/cwd" 2>/dev/null) || continue
    case "$cwd" in "$WINEPREFIX"/* | */"$server") echo "${d#/proc/}" ;; esac
  done
}
sum_ticks() { t=0; for p in $*; do t=$((t + $(ticks "$p"))); done; echo "$t"; }
now() { date +%s.%N; }
percent() { awk -v t="$1" -v a="$2" -v b="$3" -v hz="$HZ" 'BEGIN { printf "%.2f", 100 * t / hz / (b - a) }'; }

Xvfb -displayfd 1 -screen 0 1920x1200x24 -nolisten tcp >"$WORK/display" 2>/dev/null &
XVFB=$!
i=0; until grep -q '[0-9]' "$WORK/display" || [ $i -gt 100 ]; do sleep 0.1; i=$((i + 1)); done
export DISPLAY=":$(head -n 1 "$WORK/display")"
# A Wine server of this prefix started without a display would draw nowhere.
wineserver -k 2>/dev/null || true
timeout 60 wineserver -w || true
"$WINE" wineboot -i >/dev/null 2>&1 || true

# measure LABEL COMMAND...: the match's CPU, printed.
measure() {
  label=$1; shift
  "$@" --scale 1 --no-aspect --mute </dev/null >/dev/null 2>&1 &
  GAME=$!
  window=""
  i=0; until window=$(xdotool search --name '^DREDMOLE$' 2>/dev/null | head -n 1) && [ -n "$window" ] || [ $i -gt 300 ]; do
    sleep 0.1; i=$((i + 1)); done
  timeout 5 xdotool windowfocus --sync "$window" || true
  sleep 3
  xdotool key F1
  sleep 4
  xdotool keydown w Up Control_L Return; sleep 1; xdotool keydown d Right
  pids=$GAME
  [ "$label" = wine ] && pids=$(echo "$GAME" $(wine_pids) | tr ' ' '\n' | sort -u)
  [ -n "${SHOW_PIDS:-}" ] && for p in $pids; do echo "    $p $(cat /proc/$p/comm)"; done
  a=$(sum_ticks $pids); g=$(ticks "$GAME"); x=$(ticks "$XVFB"); t0=$(now)
  sleep "$MATCH_SECONDS"
  a1=$(sum_ticks $pids); g1=$(ticks "$GAME"); x1=$(ticks "$XVFB"); t1=$(now)
  xdotool keyup w Up Control_L Return d Right
  xdotool key Escape; sleep 1; xdotool key space; sleep 1; xdotool key F10
  i=0; while kill -0 "$GAME" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill "$GAME" 2>/dev/null || true
  GAME=""
  printf '  %-28s %6s %% of one core (the game alone %s %%; Xvfb %s %%)\n' "$label" \
    "$(percent $((a1 - a)) "$t0" "$t1")" "$(percent $((g1 - g)) "$t0" "$t1")" "$(percent $((x1 - x)) "$t0" "$t1")"
}

echo "a match in the 720 x 400 window, muted, over $MATCH_SECONDS s:"
measure linux "$LINUX"
measure wine "$WINE" "$EXE"
