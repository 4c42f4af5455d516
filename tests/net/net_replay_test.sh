#!/bin/sh
# Recordings of networked sessions replay: both machines of random headless
# sessions over loopback record; each recording replays headless with status 0
# and the snapshots its session showed. Usage: net_replay_test.sh PATH/TO/dredmole [SESSIONS]
set -u
BIN="$1"; SESSIONS="${2:-4}"
WORK="$(mktemp -d)"
PIDS=""
cleanup() { for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$WORK"; }
trap cleanup EXIT
fail() { echo "FAIL (session $s): $*"; cat "$WORK/$s"/*.err; exit 1; }

# A random script for one seat: menu, F1 from the host, then keys held for a
# few ticks at a time with snapshots now and then, then Esc and the map.
script() { # SEED KEYS... (the seat's fire, up, down, right and left)
  seed=$1; shift
  awk -v seed="$seed" -v keys="$*" -v host="$HOSTSIDE" 'BEGIN {
    srand(seed); n = split(keys, k, " ")
    print "wait 1500 ms"; if (host) print "tap f1"; print "wait 3400 ms"
    for (i = 0; i < 40; i++) {
      key = k[1 + int(rand() * n)]
      print "press " key; print "wait " 1 + int(rand() * 12) " ticks"; print "release " key
      if (rand() < 0.2) print "snapshot s" i
      print "wait " int(rand() * 5) " ticks"
    }
    if (host) print "tap esc"
    print "wait 1500 ms"; print "snapshot map"; print "wait " (host ? 500 : 3000) " ms"
  }'
}

. "$(dirname "$0")/waits.sh"

s=1
while [ "$s" -le "$SESSIONS" ]; do
  d="$WORK/$s"; mkdir -p "$d/h" "$d/j" "$d/hr" "$d/jr"
  # A loopback port nobody holds now: other builds may run their sessions side by side.
  PORT=$(python3 "$(dirname "$0")/free_port.py")
  HOSTSIDE=1 script $((s * 7919)) lctrl w x d a >"$d/host.txt"
  HOSTSIDE=0 script $((s * 104729)) enter up down right left >"$d/join.txt"
  "$BIN" --headless --host "$PORT" --script "$d/host.txt" --out "$d/h" --record "$d/h.dmr" 2>"$d/host.err" &
  HOST=$!; PIDS="$PIDS $HOST"
  await_text "$d/host.err" "waiting for the other player" 30 || fail "the host does not listen"
  "$BIN" --headless --join "127.0.0.1:$PORT" --script "$d/join.txt" --out "$d/j" --record "$d/j.dmr" \
    2>"$d/join.err" & JOIN=$!; PIDS="$PIDS $JOIN"
  await "$JOIN" 30; j=$?; await "$HOST" 15; h=$?
  [ "$h" = 0 ] && [ "$j" = 0 ] || fail "session statuses host $h joiner $j"
  for side in h j; do
    [ "$side" = h ] && played="$d/host.txt" || played="$d/join.txt"
    grep -v -e '^press' -e '^release' -e '^tap' "$played" >"$d/$side.snaps"
    "$BIN" --headless --replay "$d/$side.dmr" --script "$d/$side.snaps" --out "$d/${side}r" 2>"$d/$side.replay.err"
    r=$?
    [ "$r" = 0 ] || fail "replay of side $side: status $r: $(cat "$d/$side.replay.err")"
    for shot in "$d/$side"/*.txt; do
      cmp -s "$shot" "$d/${side}r/$(basename "$shot")" || fail "side $side: snapshot $(basename "$shot") differs"
    done
  done
  s=$((s + 1))
done
echo "network replay: $SESSIONS sessions, both recordings of each replayed"
