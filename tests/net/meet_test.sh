#!/bin/sh
# Two headless machines meeting through a meeting server on loopback, and a
# spectator. Usage: meet_test.sh PATH/TO/dredmole CASE PORT [PATH/TO/meet_flood]
#   direct   the two reach each other straight: the same snapshots on both sides
#   relay    the joiner takes the relay: the same, through the server
#   watch    a spectator comes after two minutes of play and reaches the players' snapshots, and
#            sees both players' names (Ann hosts, Bob joins; each sees the other's)
#   refused  a wrong code and a full room are refused, saying so; a malformed code never gets that far
#   forged   during a flood of forged connection requests from 210 loopback addresses a host still gets in
#   crowded  an address holding all its connections is told so
#   patient  a host that waits longer than the server's minute for a silent waiting host still gets its joiner
#   streams  relayed sessions at full speed, spectators from the start: each sees both streams whole
#   quick    four ask for a quick match at once: two sessions, the same snapshots on both sides of each
#   gone     a server that falls silent (stopped) is noticed by a waiting host, by relayed
#            players and by a spectator, each saying so
set -u
BIN="$1"; CASE="$2"; PORT="$3"; FLOOD="${4:-}"; FAULTY="${5:-}"
WORK="$(mktemp -d)"
PIDS=""
cleanup() { for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir "$WORK/h" "$WORK/j" "$WORK/w"
fail() { echo "FAIL ($CASE): $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }

. "$(dirname "$0")/two_players.sh"
# A spectator's key lines go nowhere; it ends when its script does.
long_session "$WORK"

"$BIN" --server "$PORT" 2>"$WORK/server.err" & SERVER=$!; PIDS="$PIDS $SERVER"
host() { "$BIN" --headless --host "@127.0.0.1:$PORT" --name Ann --script "$WORK/host.txt" --out "$WORK/h" 2>"$WORK/host.err" & HOST=$!; PIDS="$PIDS $HOST"; }
join() { "$BIN" --headless --join "$1@127.0.0.1:$PORT" --name Bob ${2:-} --script "$WORK/join.txt" --out "$WORK/j" 2>"$WORK/join.err" & JOIN=$!; PIDS="$PIDS $JOIN"; }
# Waits up to SECONDS for a file to appear.
await_file() {
  n=0
  while [ ! -s "$1" ]; do n=$((n + 1)); [ "$n" -gt $(($2 * 10)) ] && return 1; sleep 0.1; done
}
code() {
  n=0
  while ! grep -q "room code" "$WORK/host.err" 2>/dev/null; do
    n=$((n + 1)); [ "$n" -gt 50 ] && fail "the host got no room code"; sleep 0.1
  done
  sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$WORK/host.err"
}
same() {
  for name in $2; do
    [ -s "$WORK/h/$name.txt" ] || fail "no host snapshot $name"
    cmp -s "$WORK/h/$name.txt" "$WORK/$1/$name.txt" || fail "snapshot $name differs in $1"
    cmp -s "$WORK/h/$name.png" "$WORK/$1/$name.png" || fail "picture $name differs in $1"
  done
}
sleep 0.3

case "$CASE" in
  quick)
    # Neither knows its seat before the server pairs it: all four play one script.
    for q in 1 2 3 4; do
      mkdir "$WORK/q$q"
      "$BIN" --headless --join "quick@127.0.0.1:$PORT" --name "Player $q" --script "$WORK/host.txt" --out "$WORK/q$q" \
        2>"$WORK/q$q.err" & PIDS="$PIDS $!"
    done
    for q in 1 2 3 4; do await_file "$WORK/q$q/late.txt" 60 || fail "quick match $q did not reach its last snapshot"; done
    rooms=$(sed -n 's/^dredmole: room \([2-9A-Z]*\), .*/\1/p' "$WORK"/q?.err | sort | uniq -c | awk '{print $1}' | tr -d '\n')
    [ "$rooms" = 22 ] || fail "not two rooms of two players each: $rooms"
    for q in 1 2 3 4; do
      code=$(sed -n 's/^dredmole: room \([2-9A-Z]*\), .*/\1/p' "$WORK/q$q.err")
      for other in 1 2 3 4; do
        [ $other = $q ] && continue
        grep -q "^dredmole: room $code, " "$WORK/q$other.err" || continue
        for name in menu play two late; do
          cmp -s "$WORK/q$q/$name.txt" "$WORK/q$other/$name.txt" || fail "snapshot $name differs between $q and $other"
          cmp -s "$WORK/q$q/$name.png" "$WORK/q$other/$name.png" || fail "picture $name differs between $q and $other"
        done
        grep -q "title: .*against Player $other," "$WORK/q$q.err" || fail "$q's title does not name Player $other"
      done
      cmp -s "$WORK/q$q/menu.txt" "$WORK/q$q/play.txt" && fail "the match of $q never started"
    done
    grep -c "playing BLUE" "$WORK"/q?.err | grep -c ":1$" | grep -q "^2$" || fail "not two hosts" ;;
  direct|relay|watch)
    host; C=$(code)
    if [ "$CASE" = relay ]; then join "$C" --relay; else join "$C"; fi
    # Either side may be the one a little behind.
    await_file "$WORK/j/late.txt" 60 && await_file "$WORK/h/late.txt" 10 || fail "the session did not reach its last snapshot"
    way="direct"; [ "$CASE" = relay ] && way="relayed by the server"
    grep -q "room $C, $way, round trip" "$WORK/host.err" || fail "the host names no $way way"
    grep -q "room $C, $way, round trip" "$WORK/join.err" || fail "the joiner names no $way way"
    if [ "$CASE" = watch ]; then
      timeout 60 "$BIN" --headless --watch "$C@127.0.0.1:$PORT" --script "$WORK/watch.txt" --out "$WORK/w" \
        2>"$WORK/watch.err" || fail "spectator status $?"
      same w "menu play two late"
      grep -q "title: DREDMOLE - watching room $C: Ann (BLUE) against Bob (GREEN)$" "$WORK/watch.err" ||
        fail "the spectator's title does not name both players"
    fi
    grep -q "title: DREDMOLE - BLUE, .*against Bob," "$WORK/host.err" || fail "the host's title does not name Bob"
    grep -q "title: DREDMOLE - GREEN, .*against Ann," "$WORK/join.err" || fail "the joiner's title does not name Ann"
    same j "menu play two late"
    cmp -s "$WORK/h/menu.txt" "$WORK/h/play.txt" && fail "the match never started" ;;
  refused)
    host; C=$(code)
    wrong=$(echo "$C" | tr '23456789ABCDEFGHJKMNPQRSTUVWXYZ' '3456789ABCDEFGHJKMNPQRSTUVWXYZ2')
    timeout 20 "$BIN" --headless --join "$wrong@127.0.0.1:$PORT" --script "$WORK/join.txt" --out "$WORK/w" \
      2>"$WORK/wrong.err"
    s=$?; [ "$s" = 6 ] || fail "wrong code status $s"
    grep -q "no room with that code" "$WORK/wrong.err" || fail "no message for a wrong code"
    # A code that cannot be one is told before the server is asked.
    timeout 20 "$BIN" --headless --join "K7RM3Q0@127.0.0.1:$PORT" 2>"$WORK/malformed.err"
    s=$?; [ "$s" = 2 ] || fail "malformed code status $s"
    grep -q "a room code is 7 letters and digits" "$WORK/malformed.err" || fail "no message for a malformed code"
    join "$C"
    await_file "$WORK/j/play.txt" 30 || fail "the session did not start"
    timeout 20 "$BIN" --headless --join "$C@127.0.0.1:$PORT" --script "$WORK/join.txt" --out "$WORK/w" \
      2>"$WORK/third.err"
    s=$?; [ "$s" = 6 ] || fail "third player status $s"
    grep -q "that room is full" "$WORK/third.err" || fail "no message for a full room"
    kill -0 "$HOST" 2>/dev/null && kill -0 "$JOIN" 2>/dev/null || fail "the session did not go on" ;;
  forged)
    n=0
    until grep -q "meeting server on port" "$WORK/server.err"; do n=$((n + 1)); [ "$n" -gt 50 ] && fail "no server"; sleep 0.1; done
    "$FLOOD" forge "$PORT" 210 20 >/dev/null || fail "the forged requests did not go out"
    # More keep coming while the host connects: 210 every tenth of a second, for six seconds.
    (for i in $(seq 60); do "$FLOOD" forge "$PORT" 210 1 >/dev/null; sleep 0.1; done) & PIDS="$PIDS $!"
    host; code >/dev/null
    grep -q "room code" "$WORK/host.err" || fail "the host got no room code" ;;
  crowded)
    "$FLOOD" hold "$PORT" 16 30 >"$WORK/hold.out" & PIDS="$PIDS $!"
    n=0
    until grep -q "held 16" "$WORK/hold.out"; do n=$((n + 1)); [ "$n" -gt 100 ] && fail "could not hold 16 connections"; sleep 0.1; done
    timeout 20 "$BIN" --headless --host "@127.0.0.1:$PORT" --script "$WORK/host.txt" --out "$WORK/h" 2>"$WORK/crowded.err"
    s=$?; [ "$s" = 6 ] || fail "crowded host status $s"
    grep -q "refused: too many connections from this address" "$WORK/crowded.err" || fail "no message for a crowded address" ;;
  streams)
    . "$(dirname "$0")/waits.sh"
    # The host ends its session at its last snapshot; the joiner plays on until it sees that.
    two_players "$WORK" <<'S'
wait 30000 ms
snapshot last
S
    sed -i '$a wait 100000000 ms' "$WORK/join.txt"
    for run in 1 2 3; do
      mkdir -p "$WORK/$run/h" "$WORK/$run/j" "$WORK/$run/w1" "$WORK/$run/w2"
      "$BIN" --headless --host "@127.0.0.1:$PORT" --script "$WORK/host.txt" --out "$WORK/$run/h" 2>"$WORK/host$run.err" &
      eval "H$run=$!"; PIDS="$PIDS $!"
      await_text "$WORK/host$run.err" "room code" 10 || fail "run $run: no room code"
      C=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$WORK/host$run.err")
      for w in 1 2; do
        "$BIN" --headless --watch "$C@127.0.0.1:$PORT" --script "$WORK/host.txt" --out "$WORK/$run/w$w" \
          2>"$WORK/watch$run$w.err" & eval "W$run$w=$!"; PIDS="$PIDS $!"
      done
      "$BIN" --headless --join "$C@127.0.0.1:$PORT" --relay --script "$WORK/join.txt" --out "$WORK/$run/j" \
        2>"$WORK/join$run.err" & eval "J$run=$!"; PIDS="$PIDS $!"
    done
    for run in 1 2 3; do
      for p in H J W1 W2; do
        case $p in W*) eval "pid=\$W$run${p#W}" ;; *) eval "pid=\$$p$run" ;; esac
        await "$pid" 60; s=$?
        [ "$s" = 0 ] || fail "run $run: $p status $s"
      done
      grep -q "relayed by the server" "$WORK/join$run.err" || fail "run $run: not relayed"
      for w in w1 w2; do
        [ -s "$WORK/$run/$w/last.txt" ] || fail "run $run: spectator $w never reached the end"
        cmp -s "$WORK/$run/h/last.txt" "$WORK/$run/$w/last.txt" || fail "run $run: spectator $w saw another end"
        cmp -s "$WORK/$run/h/play.txt" "$WORK/$run/$w/play.txt" || fail "run $run: spectator $w saw another match"
      done
    done ;;
  gone)
    . "$(dirname "$0")/waits.sh"
    # went_away NAME...: each of these programs ends saying the server went away.
    went_away() {
      for who in "$@"; do
        eval "pid=\$$who"
        await "$pid" 30; s=$?
        [ "$s" = 124 ] && fail "$who still running 30 s after the server fell silent"
        grep -q "the meeting server went away" "$WORK/$who.err" || fail "$who does not say the server went away"
      done
    }
    host; C=$(code)
    kill -STOP $SERVER
    await "$HOST" 30; s=$?
    [ "$s" = 6 ] || fail "the waiting host's status $s"
    grep -q "the meeting server went away" "$WORK/host.err" || fail "the waiting host does not say the server went away"
    kill -KILL $SERVER
    "$BIN" --server "$PORT" 2>"$WORK/server2.err" & SERVER=$!; PIDS="$PIDS $SERVER"
    sleep 0.3
    host; C=$(code); join "$C" --relay
    await_text "$WORK/join.err" "relayed by the server" 30 || fail "no relayed session"
    "$BIN" --headless --watch "$C@127.0.0.1:$PORT" --script "$WORK/host.txt" --out "$WORK/w" 2>"$WORK/watch.err" &
    WATCH=$!; PIDS="$PIDS $WATCH"
    await_text "$WORK/watch.err" "watching room" 30 || fail "the spectator did not start"
    kill -STOP $SERVER
    mv "$WORK/host.err" "$WORK/HOST.err"; mv "$WORK/join.err" "$WORK/JOIN.err"; mv "$WORK/watch.err" "$WORK/WATCH.err"
    went_away HOST JOIN WATCH ;;
  patient)
    # The test build waits 80 s where a headless host waits 30 (a window waits for ever).
    DREDMOLE_TEST_WAIT_MS=80000 "$FAULTY" --headless --host "@127.0.0.1:$PORT" --script "$WORK/host.txt" --out "$WORK/h" \
      2>"$WORK/host.err" & HOST=$!; PIDS="$PIDS $HOST"
    C=$(code)
    sleep 70
    kill -0 "$HOST" 2>/dev/null || fail "the waiting host ended: $(cat "$WORK/host.err")"
    join "$C"
    await_file "$WORK/j/play.txt" 30 || fail "the session did not start after the long wait" ;;
  *) fail "unknown case" ;;
esac
echo "meeting $CASE: passed"
