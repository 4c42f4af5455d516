#!/bin/sh
# Records the replay corpus with the window host, as a player would: the real
# binary in a window on a virtual display, keys typed with xdotool. Run by
# hand after a deliberate change to play (ctest only replays these files):
#
#   sh tests/replays/record.sh [BUILD_DIR] [NAME...]
#
# Each session's clock is fixed, so its world and bases are known: in the full
# match the bases stand on one row, and each round the attacker leaves by its
# base's top gap, follows the row and fires down into the other base.
#
# Together they show every kind of screen for longer than a checkpoint's
# interval (0.88 s): the menu, both help pages, the round intro, rounds, the
# match-end map and the statistics, on each adapter family (VGA full_match,
# MCGA help_pages, EGA ega, CGA cga, AT&T att).
set -eu
cd "$(dirname "$0")/../.."
BUILD=${1:-build/release}
[ $# -gt 0 ] && shift
NAMES=${*:-full_match help_pages ega cga att}
sh tools/ensure-packages.sh xvfb xdotool libx11-dev
WORK=$(mktemp -d)
# A display number no other server holds: Xvfb picks it and writes it down.
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$WORK/display" ] && break; sleep 0.5; done
export DISPLAY=":$(cat "$WORK/display")"
cc -O2 -o "$WORK/wm_delete" tools/wm_delete.c -lX11

down() { xdotool keydown "$1"; }
up() { xdotool keyup "$1"; }
tap() { xdotool key "$1"; }

# attack FIRE UP SIDE DOWN: out of the top gap, along the row, down into the other base.
attack() {
  down "$1"; down "$2"; sleep 2.0
  up "$2"; down "$3"; sleep 7.7
  up "$3"; down "$4"; sleep 1.5
  up "$4"; sleep 3.8
  up "$1"
}

full_match() {
  sleep 0.5; tap F1; sleep 5.0
  attack Control_L w d x; sleep 2.6     # round 1 from 5.5 s: blue destroys green
  attack Return Up Left Down; sleep 2.0 # round 2 from 23.1 s: green destroys blue
  attack Control_L w d x; sleep 2.0     # rounds 3 to 5 from 40.1, 57.1 and 74.1 s
  attack Return Up Left Down; sleep 2.0
  attack Control_L w d x; sleep 3.9
  tap space; sleep 3; tap F10; sleep 1
}

# Both players move and fire, then Esc ends the match in its first round.
esc_mid_match() {
  sleep 1.5; tap F1; sleep 4.5
  down Control_L; down Return; down w; down Down; sleep 1.5
  up w; up Down; down d; down Left; sleep 2
  up Control_L; up d; up Return; up Left; sleep 1
  down Escape; sleep 0.3; up Escape; sleep 3
  tap space; sleep 2; tap F10; sleep 1
}

# A short round on another adapter, ended by closing the window.
short_round() {
  sleep 1.5; tap F1; sleep 4.5
  down Control_L; down x; sleep 2; up x; up Control_L; sleep 1
  down Escape; sleep 0.3; up Escape; sleep 3
  tap space; sleep 2; "$WORK/wm_delete"; sleep 1
}

# Both help pages, paged through, and back to the menu.
help_pages() {
  sleep 1.5; tap F2; sleep 1.5; tap space; sleep 1.5; tap space; sleep 1.5; tap space; sleep 1.5
  tap F3; sleep 1.5; tap space; sleep 1.5; tap space; sleep 1.5; tap F10; sleep 1
}

record() {
  name=$1; shift
  rm -f "tests/replays/$name.dmr"
  "$BUILD/dredmole" --mute "$@" --record "tests/replays/$name.dmr" &
  game=$!
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    window=$(xdotool search --name DREDMOLE 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  xdotool windowfocus "$window"
  sleep 0.3
  case $name in
    ega) esc_mid_match ;;
    cga | att) short_round ;;
    *) "$name" ;;
  esac
  wait "$game" || echo "$name: the game ended with status $?"
  "$BUILD/dredmole" --replay-info "tests/replays/$name.dmr"
}

for name in $NAMES; do
  case $name in
    full_match) record full_match --clock "1992-03-14 12:51:55.00" ;;
    ega) record ega --adapter ega --clock "1992-03-14 12:26:19.00" ;;
    cga) record cga --adapter cga --clock "1992-03-14 12:36:34.00" ;;
    att) record att --adapter att --clock "1992-03-14 12:37:41.00" ;;
    help_pages) record help_pages --adapter mcga --clock "1992-03-14 12:47:20.00" ;;
    *) echo "unknown session $name" >&2; exit 2 ;;
  esac
done
