#!/bin/sh
# How long a spectator takes to catch up with ten minutes of a session: two
# headless players meet through a meeting server on loopback, play ten
# emulated minutes and go on; then a spectator joins and runs the same ten
# minutes from the room's key streams.   sh bench/spectator_catchup.sh BUILD/dredmole [PORT]
set -eu
BIN="$1"; PORT="${2:-28380}"
WORK="$(mktemp -d)"
PIDS=""
cleanup() { for p in $PIDS; do kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir "$WORK/h" "$WORK/j" "$WORK/w"
printf 'wait 2000 ms\ntap f1\nwait 598000 ms\nsnapshot ten\nwait 100000000 ms\n' >"$WORK/play.txt"
printf 'wait 600000 ms\nsnapshot ten\n' >"$WORK/watch.txt"
"$BIN" --server "$PORT" 2>/dev/null & PIDS="$PIDS $!"
sleep 0.3
"$BIN" --headless --host "@127.0.0.1:$PORT" --script "$WORK/play.txt" --out "$WORK/h" 2>"$WORK/host.err" & PIDS="$PIDS $!"
while ! grep -q "room code" "$WORK/host.err" 2>/dev/null; do sleep 0.1; done
CODE=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$WORK/host.err")
"$BIN" --headless --join "$CODE@127.0.0.1:$PORT" --script "$WORK/play.txt" --out "$WORK/j" 2>/dev/null & PIDS="$PIDS $!"
n=0
while [ ! -s "$WORK/h/ten.txt" ]; do n=$((n + 1)); [ "$n" -gt 600 ] && { echo "the players never reached ten minutes"; exit 1; }; sleep 0.1; done
began=$(date +%s%N)
"$BIN" --headless --watch "$CODE@127.0.0.1:$PORT" --script "$WORK/watch.txt" --out "$WORK/w" 2>/dev/null
ended=$(date +%s%N)
cmp -s "$WORK/h/ten.txt" "$WORK/w/ten.txt" || { echo "the spectator saw another session"; exit 1; }
echo "  spectator catching up with ten minutes of play: $(( (ended - began) / 1000000 )) ms (target well under 1000 ms)"
