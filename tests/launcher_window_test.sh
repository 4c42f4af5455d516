#!/bin/sh
# The launcher in a real window (Xvfb), driven as a player drives it with
# xdotool: a start without options opens it over the program's menu; F9
# closes and opens it; against the computer (hard, GREEN) plays a match to
# its end map; a room hosted in one window is joined from another by typing
# its code; a wrong code, the other player leaving and a stopped meeting
# server each come back to the launcher saying why; a replay dropped on the
# window plays to its end. The menu's heading is on stderr ("menu: ...").
# Usage: launcher_window_test.sh PATH/TO/dredmole PATH/TO/dredmole_faulty REPLAY.dmr
set -u
BIN="$1" FAULTY="$2" REPLAY="$3"
PIDS=""
. "$(dirname "$0")/support/own_display.sh"
trap 'for p in $PIDS; do kill -KILL $p 2>/dev/null; done; kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
if ! command -v convert >/dev/null 2>&1; then echo "SKIPPED: needs ImageMagick's convert"; exit 77; fi
fail() { echo "FAIL: $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
# No settings of the person running the tests; screenshots go to this home's pictures.
export HOME="$WORK/home"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR
mkdir -p "$HOME"
window_of() { xdotool search --pid "$1" 2>/dev/null | head -1; }
title() { xdotool getwindowname "$1" 2>/dev/null; }
said() { grep -c "^dredmole: menu: $2" "$WORK/$1.err"; }
# (within evaluates its condition in the caller's place: helpers keep their arguments in names.)
start() {  # NAME PROGRAM OPTIONS...: runs it, its process in $P and its window in $W
  name=$1 program=$2; shift 2
  "$program" --scale 1 --mute "$@" 2>"$WORK/$name.err" & P=$!; PIDS="$PIDS $P"
  within 30 '[ -n "$(window_of $P)" ]' || fail "$name has no window"
  W=$(window_of $P)
}
# The window's picture as its own screenshot (F12) has it, then ImageMagick's FORMAT of it.
look() {  # WINDOW ERR FORMAT
  errs="$WORK/$2.err"
  before=$(grep -c "screenshot " "$errs")
  xdotool windowfocus --sync "$1" key F12
  within 10 '[ "$(grep -c "screenshot " "$errs")" -gt "$before" ]' || return 1
  shot=$(sed -n 's/^dredmole: screenshot //p' "$errs" | tail -1)
  convert "$shot" -format "$3" info: 2>/dev/null
}
# How much of the picture is pure white: the menu's chosen row is, the program's screens hardly any.
white() { look "$1" "$2" '%[fx:int(1000*mean)]' >/dev/null; convert "$shot" -fill black +opaque white -format '%[fx:int(1000*mean)]' info:; }

# A bare start: the launcher over the program's menu; F9 closes it and opens it again.
start computer "$BIN"
CP=$P CW=$W
within 30 '[ "$(said computer "DREDMOLE: choose a game")" = 1 ]' || fail "a bare start opened no launcher"
xdotool windowfocus --sync "$CW" key F9
sleep 0.5
xdotool key F9
within 10 '[ "$(said computer "DREDMOLE: choose a game")" = 2 ]' || fail "F9 did not open the launcher again"
# Against the computer: the computer drives GREEN, hard; BLUE is played here.
xdotool key Down Return Down Right Down Return
within 20 'title $CW | grep -q "GREEN: computer (hard)"' || fail "against the computer: title $(title $CW)"
xdotool key F1
sleep 3
xdotool keydown w sleep 1 keyup w keydown ctrl sleep 0.5 keyup ctrl
# The match ends on its map in a grey frame (VGA, 720 x 400): the computer wins or loses a few rounds first.
n=0
until [ "$(look "$CW" computer '%[pixel:p{60,30}]')" = "srgb(154,154,154)" ]; do
  n=$((n + 1)); [ "$n" -gt 200 ] && fail "no match end within 10 minutes against the computer"
  kill -0 $CP 2>/dev/null || fail "the window against the computer ended"
  sleep 3
done
kill $CP; wait $CP 2>/dev/null

# A meeting server of our own on loopback, named in the settings file.
PORT=$(python3 "$(dirname "$0")/net/free_port.py")
"$BIN" --server "$PORT" 2>"$WORK/server.err" & SERVER=$!; PIDS="$PIDS $SERVER"
within 10 'grep -q "meeting server on port" "$WORK/server.err"' || fail "no meeting server"
printf '[network]\nserver = 127.0.0.1:%s\n' "$PORT" >"$WORK/online.conf"

# Host a room in one window; the other types its code.
start host "$BIN" --config "$WORK/online.conf"
HP=$P HW=$W
within 30 '[ "$(said host "DREDMOLE: choose a game")" = 1 ]' || fail "the host's launcher did not open"
xdotool windowfocus --sync "$HW" key Down Down Return
within 20 'grep -q "room code" "$WORK/host.err"' || fail "hosting a room gave no code"
CODE=$(sed -n 's/^dredmole: room code \([A-Z0-9]*\).*/\1/p' "$WORK/host.err")
start join "$BIN" --config "$WORK/online.conf"
JW=$W
within 30 '[ "$(said join "DREDMOLE: choose a game")" = 1 ]' || fail "the joiner's launcher did not open"
xdotool windowfocus --sync "$JW" key Down Down Down Return
sleep 0.5
xdotool type --delay 30 "$CODE"
xdotool key Return
within 30 'title $HW | grep -q "BLUE.*room $CODE" && title $JW | grep -q "GREEN.*room $CODE"' ||
  fail "the typed code made no session: $(title $HW) | $(title $JW)"

# The joiner leaves for a room that is not there: it says so, the host that the other player left.
xdotool windowfocus --sync "$JW" key F9 Down Down Down Return
sleep 0.5
xdotool type --delay 30 "ABCDEFG"
xdotool key Return
within 30 '[ "$(said join "Refused: there is no room with that code. Check the code")" = 1 ]' ||
  fail "a wrong code did not come back to the launcher saying why"
within 30 '[ "$(said host "The other player left. Host or join")" = 1 ]' ||
  fail "the host did not come back to the launcher saying the other player left"
kill -0 $HP 2>/dev/null || fail "the host ended when the other player left"
# The host opens another room and leaves its wait with Esc: back in the launcher.
xdotool windowfocus --sync "$HW" key Down Down Return
within 20 '[ "$(grep -c "room code" "$WORK/host.err")" = 2 ]' || fail "the host's second room gave no code"
xdotool windowfocus --sync "$HW" key Escape
within 20 '[ "$(said host "Stopped waiting for the other player")" = 1 ]' || fail "Esc did not leave the room's wait for the launcher"
kill -0 $HP 2>/dev/null || fail "the host ended when it left its room's wait"

# The meeting server stops: hosting a room from the launcher (still open) says so there.
kill $SERVER; wait $SERVER 2>/dev/null
xdotool windowfocus --sync "$JW" key Down Down Return
within 30 '[ "$(said join "No meeting server answers at 127.0.0.1:$PORT. Check the meeting server")" = 1 ]' ||
  fail "a stopped meeting server did not come back to the launcher saying why"
# The launcher is in the window's picture, and gone from it once closed.
[ "$(white "$JW" join)" -ge 10 ] || fail "the launcher is not in the window's picture"
xdotool key Escape
sleep 0.5
[ "$(white "$JW" join)" -lt 10 ] || fail "the launcher stayed in the window's picture after Esc"

# A click on Keys and settings (the tenth row: a 720 x 400 picture in a 720 x 540 window), a louder
# volume, Save and go back (Up from the first row): the settings file has it.
export DREDMOLE_TEST_DROP="$REPLAY"
start drop "$FAULTY"
unset DREDMOLE_TEST_DROP
DW=$W
within 30 '[ "$(said drop "DREDMOLE: choose a game")" = 1 ]' || fail "the drop window's launcher did not open"
xdotool mousemove --window "$DW" 360 378 click 1
within 10 '[ "$(said drop "Keys and settings: Left and Right change")" = 1 ]' || fail "a click did not open Keys and settings"
xdotool windowfocus --sync "$DW" key Right Up Return
within 10 '[ "$(said drop "Settings saved.")" = 1 ]' || fail "Save and go back did not save"
grep -qx "volume = 50" "$HOME/.config/dredmole/dredmole.conf" || fail "the settings file has not the volume: $(cat "$HOME/.config/dredmole/dredmole.conf")"
# A replay dropped on the window plays, to its end, and the launcher says so.
xdotool windowfocus --sync "$DW" key F6
within 10 'grep -q "playing the replay dropped on the window" "$WORK/drop.err"' || fail "the dropped replay did not start"
within 60 '[ "$(said drop "The replay has ended")" = 1 ]' || fail "the dropped replay did not play to its end"
echo "launcher windows: passed"
