#!/bin/sh
# Measures the real window binary as a player meets it, on a virtual X display
# (Xvfb, no window manager, no GPU): CPU in the idle menu and during a match
# in a 720 x 400 window, peak resident memory, and the time from process start
# to the first picture in the window. Prints each figure beside its target.
#
#   sh bench/measure_process.sh [BINARY]      (default build/release/dredmole)
#
# Three runs in a 720 x 400 window (VGA, scale 1, square pixels), where the
# targets apply: muted; with sound (without a sound card the device does not open and the game says so); with
# sound on SDL's dummy audio device, which calls the game's audio callback at
# the block size it asks for, as a sound card would, so that its cost shows.
# Then muted with the computer (hard) driving GREEN against the held keys, whose
# target is the match's; and, for comparison only, muted in the default window
# (1440 x 1080 on this 1920 x 1200 screen).
# IDLE_SECONDS and MATCH_SECONDS (default 10 each) set the measuring spans.
# CPU is the process's user + system time (all its threads, audio included)
# per wall-clock second, from /proc/PID/stat in clock ticks (0.1 % resolution
# over 10 s); Xvfb's own share is shown beside it. The first picture is the
# one the game reports itself (DREDMOLE_REPORT_FIRST_PICTURE=1).
set -eu
cd "$(dirname "$0")/.."
sh tools/ensure-packages.sh xvfb xdotool

BINARY=${1:-build/release/dredmole}
IDLE_SECONDS=${IDLE_SECONDS:-10}
MATCH_SECONDS=${MATCH_SECONDS:-10}
TICKS_PER_SECOND=$(getconf CLK_TCK)
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""

cleanup() {
  [ -n "$GAME_PID" ] && kill -TERM "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill -TERM "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

# User + system clock ticks of a process, all threads; the command name may hold spaces.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
now() { date +%s.%N; }
percent() { awk -v t="$1" -v w="$2" -v hz="$TICKS_PER_SECOND" 'BEGIN { printf "%.2f", 100 * t / hz / w }'; }
# Waits until FILE holds a line matching PATTERN, at most 10 s.
wait_for_line() {
  i=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -gt 200 ] && return 1
    sleep 0.05
  done
}

# One span: CPU percent of the game and of the X server over SECONDS.
measure_span() {
  g0=$(cpu_ticks "$GAME_PID"); x0=$(cpu_ticks "$XVFB_PID"); t0=$(now)
  sleep "$1"
  g1=$(cpu_ticks "$GAME_PID"); x1=$(cpu_ticks "$XVFB_PID"); t1=$(now)
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  SPAN_GAME=$(percent $((g1 - g0)) "$wall")
  SPAN_X=$(percent $((x1 - x0)) "$wall")
}

start_xvfb() {
  Xvfb -displayfd 1 -screen 0 1920x1200x24 -nolisten tcp >"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  wait_for_line "$WORK/display" '[0-9]' || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$(head -n 1 "$WORK/display")
  export DISPLAY
}

# Keys held by both players: out of the bases upwards with fire held, then
# digging diagonally up and right, so that both views scroll every frame.
hold_match_keys() {
  xdotool keydown w Up Control_L Return
  sleep 1
  xdotool keydown d Right
}
release_match_keys() { xdotool keyup w Up Control_L Return d Right; }

# One figure: NAME VALUE UNIT TARGET [NOTE]; with TARGET "-" only shown.
report() {
  verdict=$(awk -v v="$2" -v t="$4" 'BEGIN { if (t == "-") print ""; else print (v <= t ? "ok" : "OVER") }')
  target=$([ "$4" = "-" ] && echo "" || echo "target <= $4 $3")
  printf '  %-32s %8s %-3s %-18s %-5s %s\n' "$1" "$2" "$3" "$target" "$verdict" "${5:-}"
}

# One run of the game: LABEL, TARGETS (yes: the window's targets; sound: those
# with a sound device that plays; no: none), then its options.
run_game() {
  label=$1
  targets=$2
  shift 2
  env ${GAME_ENV:-} DREDMOLE_REPORT_FIRST_PICTURE=1 "$BINARY" "$@" 2>"$WORK/stderr" &
  GAME_PID=$!
  wait_for_line "$WORK/stderr" 'first picture' || { echo "no picture came" >&2; cat "$WORK/stderr" >&2; exit 1; }
  first=$(sed -n 's/^first picture \([0-9]*\) ms after start$/\1/p' "$WORK/stderr")
  window=$(xdotool search --sync --pid "$GAME_PID" --name '^DREDMOLE' | head -n 1)
  size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  timeout 5 xdotool windowfocus --sync "$window" || true
  [ "$(xdotool getwindowfocus)" = "$window" ] || echo "warning: the window has no keyboard focus; the match figure is not one" >&2
  sleep 2  # the first world is made in the background meanwhile
  measure_span "$IDLE_SECONDS"
  idle=$SPAN_GAME idle_x=$SPAN_X
  xdotool key F1
  sleep 4  # the round's intro
  hold_match_keys
  measure_span "$MATCH_SECONDS"
  match=$SPAN_GAME match_x=$SPAN_X
  release_match_keys
  peak=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$GAME_PID/status")
  kill -TERM "$GAME_PID"
  status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""

  echo "$label (${GAME_ENV:+$GAME_ENV }$*; window $size):"
  case "$targets" in
    yes) t_first=200 t_idle=1 t_match=1.5 t_peak=36 ;;
    sound) t_first=200 t_idle=0.3 t_match=1 t_peak=36 ;;  # with a sound device that plays
    computer) t_first=- t_idle=- t_match=1.5 t_peak=- ;;
    *) t_first=- t_idle=- t_match=- t_peak=- ;;
  esac
  report "start to first picture" "$first" ms "$t_first"
  report "idle menu, CPU of one core" "$idle" % "$t_idle" "(Xvfb $idle_x %)"
  report "match, CPU of one core" "$match" % "$t_match" "(Xvfb $match_x %)"
  report "peak resident memory (VmHWM)" "$peak" MB "$t_peak"
  [ "$status" = 0 ] || echo "  exit status $status after SIGTERM (expected 0)"
  grep '^dredmole:' "$WORK/stderr" | sed 's/^/  stderr: /' || true
  others=$(grep -cv -e '^dredmole:' -e '^first picture' "$WORK/stderr" || true)
  [ "$others" = 0 ] || echo "  stderr: $others more lines from the audio libraries"
}

[ -x "$BINARY" ] || { echo "no binary at $BINARY (build it first: cmake --build --preset release)" >&2; exit 1; }
start_xvfb
run_game "muted" yes --scale 1 --no-aspect --mute
run_game "with sound" yes --scale 1 --no-aspect
GAME_ENV=SDL_AUDIODRIVER=dummy run_game "with sound, dummy audio device" sound --scale 1 --no-aspect
run_game "muted, against the computer (hard)" computer --scale 1 --no-aspect --mute --computer green:hard
run_game "default window size, muted (no targets)" no --mute
