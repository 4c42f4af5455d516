#!/bin/sh
# Two headless machines in one session over loopback, as players and faults
# meet them. Usage: net_test.sh PATH/TO/dredmole CASE PATH/TO/fake_peer PATH/TO/dredmole_faulty
# (the last: the program's test build, which plants the version and desync faults)
#   match   a whole scripted match, ended by the host's script as a closed window ends it: the same
#           snapshots on both sides and the same recording, byte for byte
#   relay   the same through a relay that drops 10 %, doubles, delays 50-150 ms and reorders
#   relay20 the same at 20 % lost and 50-200 ms
#   kill    the joiner killed mid-match: the host ends by its silence rule, status 0
#   vanish  the same through a link of 300 ms each way
#   version a joiner of another version is refused, both versions named
#   third   a third machine is refused while a session runs
#   desync  one side's state changed at tick 200: both stop naming tick 200
#   computer a whole match, a computer in each machine's seat: the same snapshots on both sides
#   rollback computers on both sides through a relay delaying 50-300 ms and losing 10 %: corrections
#            made, the same snapshots and the same recording on both sides, no desync
#   latency  at 150 ms round trip the host's own tank answers a key in the same frame as on one machine
#   adopt   the joiner names the host's adapter it plays on
#   mode    a host in lockstep and a joiner asking for rollback: both play lockstep, the joiner says so
#   tap     Esc tapped in a match (down and up at once) ends it on both sides
#   silent  a machine that connects and says nothing neither keeps the player out nor stays
#   nohello one that skips the Hello is turned away at once
#   flood   requests at 20 a second that never finish keep nobody out
#   leave   keys that the other side's goodbye overtook are still played
#   hog     one address holding every place it can, and taking each again when dropped, keeps nobody out
#   firstacks the joiner's first acknowledgements of the connection lost: the handshake still succeeds
#   pause   the host's Pause in a match, the joiner's Pause going on: both stand at the same tick
#           (the same snapshot while paused), in lockstep and under rollback through a delaying relay
# Ports are free ones, found afresh for each run.
set -u
BIN="$1"; CASE="$2"; FAKE="$3"; FAULTY="$4"
HERE="$(cd "$(dirname "$0")" && pwd)"
PORT=$(python3 "$HERE/free_port.py")
WORK="$(mktemp -d)"
PIDS=""
cleanup() { for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir "$WORK/h" "$WORK/j"
fail() { echo "FAIL ($CASE): $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }

# BLUE drives from the host's keyboard, GREEN from the joiner's; menu keys from either.
cat >"$WORK/host.txt" <<'S'
wait 2000 ms
snapshot menu
tap f1
wait 3400 ms
press d
wait 20 ticks
release d
press lctrl
wait 10 ticks
release lctrl
press up
wait 60 ticks
snapshot play
release up
wait 40 ticks
snapshot later
tap esc
wait 1500 ms
snapshot map
wait 1000 ms
snapshot after
wait 500 ms
S
cat >"$WORK/join.txt" <<'S'
wait 2000 ms
snapshot menu
wait 3400 ms
press left
wait 20 ticks
release left
press enter
wait 10 ticks
press w
release enter
wait 60 ticks
snapshot play
release w
wait 40 ticks
snapshot later
wait 1500 ms
snapshot map
tap space
wait 1000 ms
snapshot after
wait 3000 ms
S
printf 'wait 2000 ms\ntap f1\nwait 100000000 ms\n' >"$WORK/long.txt"
# The host starts the match and dismisses the map; both look every 10 s for six minutes.
{ printf 'wait 2000 ms\ntap f1\n'; i=0; while [ $i -lt 36 ]; do printf 'wait 10000 ms\ntap space\nsnapshot s%02d\n' $i; i=$((i + 1)); done; } >"$WORK/chost.txt"
sed '/tap/d' "$WORK/chost.txt" >"$WORK/cjoin.txt"
# A short match of two computers, ended from the host: Esc in the round, Space at the map, Esc at the menu.
printf 'wait 2000 ms\ntap f1\nwait 6000 ms\nsnapshot r1\nwait 6000 ms\nsnapshot r2\nwait 3000 ms\nsnapshot r3\ntap esc\nwait 1500 ms\nsnapshot map\ntap space\nwait 1500 ms\nsnapshot menu\ntap esc\nwait 5000 ms\n' >"$WORK/rhost.txt"
sed '/tap/d' "$WORK/rhost.txt" >"$WORK/rjoin.txt"
printf 'wait 2000 ms\ntap f1\nwait 6000 ms\npress d\nwait 1 ticks\nsnapshot k1\nwait 1 ticks\nsnapshot k2\nwait 1 ticks\nsnapshot k3\nwait 10 ticks\nrelease d\nwait 500 ms\n' >"$WORK/keys.txt"

# host SCRIPT [OPTION...]: a waiting host, once it says it listens (a joiner that came
# sooner would wait out ENet's resends); on another port if one was taken meanwhile.
host() {
  script=$1; shift
  for try in 1 2 3; do
    "$BIN" --headless --host "$PORT" --script "$script" --out "$WORK/h" "$@" 2>"$WORK/host.err" & HOST=$!
    PIDS="$PIDS $HOST"
    await_text "$WORK/host.err" "waiting for the other player\|cannot listen" 30 || fail "the host does not listen"
    grep -q "cannot listen" "$WORK/host.err" || return 0
    wait "$HOST"; PORT=$(python3 "$HERE/free_port.py")
  done
  fail "no port to listen on"
}
join() {
  port=$1; script=$2; shift 2
  "$BIN" --headless --join "127.0.0.1:$port" --script "$script" --out "$WORK/j" "$@" 2>"$WORK/join.err" & JOIN=$!
  PIDS="$PIDS $JOIN"
}
. "$HERE/waits.sh"
same_snapshots() {
  for name in menu play later map after; do
    [ -s "$WORK/h/$name.txt" ] || fail "no host snapshot $name"
    cmp -s "$WORK/h/$name.txt" "$WORK/j/$name.txt" || fail "snapshot $name differs"
    cmp -s "$WORK/h/$name.png" "$WORK/j/$name.png" || fail "picture $name differs"
  done
  cmp -s "$WORK/h/menu.txt" "$WORK/h/play.txt" && fail "the match never started"
}

# A relay to the host on a port of its own, RELAY: LOSS %, MIN-MAX ms each way; it ends once idle for 40 s.
relay() {
  python3 "$HERE/udp_relay.py" 0 "$PORT" 40 "$@" 2>"$WORK/relay.err" & PIDS="$PIDS $!"
  await_text "$WORK/relay.err" relaying 30 || fail "the relay does not listen"
  RELAY=$(sed -n 's/^relaying \([0-9]*\) .*/\1/p' "$WORK/relay.err")
}

case "$CASE" in
  match|relay|relay20)
    # The host's script runs out, as a window closes: both end at the same tick, and record the same.
    host "$WORK/host.txt" --record "$WORK/h.rec"
    case "$CASE" in
      relay) relay 10 50 150; join "$RELAY" "$WORK/join.txt" --record "$WORK/j.rec" ;;
      relay20) relay 20 50 200; join "$RELAY" "$WORK/join.txt" --record "$WORK/j.rec" ;;
      *) join "$PORT" "$WORK/join.txt" --record "$WORK/j.rec" ;;
    esac
    await "$JOIN" 35; j=$?; await "$HOST" 15; h=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
    grep -q "the other player left" "$WORK/join.err" || fail "the joiner did not see the host leave"
    grep -q "out of step" "$WORK/host.err" "$WORK/join.err" && fail "desync"
    cmp -s "$WORK/h.rec" "$WORK/j.rec" || fail "the recordings differ: $("$BIN" --replay-info "$WORK/h.rec" | head -3) | $("$BIN" --replay-info "$WORK/j.rec" | head -3)"
    same_snapshots ;;
  kill|vanish)
    host "$WORK/long.txt"
    if [ "$CASE" = vanish ]; then relay 0 300 300; join "$RELAY" "$WORK/long.txt"; else join "$PORT" "$WORK/long.txt"; fi
    await_text "$WORK/host.err" "playing BLUE" 30 || fail "no session"
    sleep 1.5
    kill -0 "$HOST" 2>/dev/null || fail "the host ended early"
    kill -KILL "$JOIN"
    await "$HOST" 30; h=$?
    [ "$h" = 0 ] || fail "host status $h (124: still running 30 s later)"
    grep -q "stopped answering" "$WORK/host.err" || fail "no message" ;;
  version)
    ours=$("$BIN" --version | sed 's/^dredmole //')
    host "$WORK/long.txt"
    DREDMOLE_TEST_NET_VERSION=0.9.9 "$FAULTY" --headless --join "127.0.0.1:$PORT" --script "$WORK/long.txt" \
      --out "$WORK/j" 2>"$WORK/join.err"
    j=$?
    [ "$j" = 6 ] || fail "joiner status $j"
    grep -q "0.9.9" "$WORK/join.err" && grep -qF "$ours" "$WORK/join.err" || fail "joiner names no versions"
    await_text "$WORK/host.err" "refused a player" 10
    grep -q "0.9.9" "$WORK/host.err" && grep -qF "$ours" "$WORK/host.err" || fail "host names no versions" ;;
  third)
    # The third comes once the two are playing, or it might be the one let in.
    host "$WORK/long.txt"; join "$PORT" "$WORK/long.txt"
    await_text "$WORK/join.err" "playing GREEN" 30 || fail "no session"
    timeout 20 "$BIN" --headless --join "127.0.0.1:$PORT" --script "$WORK/long.txt" --out "$WORK/j" \
      2>"$WORK/third.err"
    t=$?
    [ "$t" = 6 ] || fail "third status $t"
    grep -q "already playing" "$WORK/third.err" || fail "no message"
    kill -0 "$HOST" 2>/dev/null && kill -0 "$JOIN" 2>/dev/null || fail "the session did not go on" ;;
  desync)
    host "$WORK/host.txt"
    DREDMOLE_TEST_DESYNC_TICK=200 "$FAULTY" --headless --join "127.0.0.1:$PORT" --script "$WORK/join.txt" \
      --out "$WORK/j" 2>"$WORK/join.err" & JOIN=$!; PIDS="$PIDS $JOIN"
    await "$JOIN" 20; j=$?; await "$HOST" 15; h=$?
    [ "$h" = 7 ] && [ "$j" = 7 ] || fail "statuses host $h joiner $j"
    grep -q "out of step at tick 200 " "$WORK/host.err" || fail "host message"
    grep -q "out of step at tick 200 " "$WORK/join.err" || fail "joiner message"
    [ -s "$WORK/h/menu.txt" ] && [ ! -e "$WORK/h/later.txt" ] || fail "stopped at the wrong time" ;;
  rollback)
    host "$WORK/rhost.txt" --computer blue:hard --record "$WORK/h.rec"
    relay 10 50 300
    "$BIN" --headless --join "127.0.0.1:$RELAY" --computer green \
      --script "$WORK/rjoin.txt" --out "$WORK/j" --record "$WORK/j.rec" 2>"$WORK/join.err" & JOIN=$!; PIDS="$PIDS $JOIN"
    await "$HOST" 45; h=$?; await "$JOIN" 15; j=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
    grep -q "out of step" "$WORK/host.err" "$WORK/join.err" && fail "desync"
    grep -q "rollback: [1-9][0-9]* corrections" "$WORK/host.err" || fail "the host corrected nothing"
    grep -q "rollback: [1-9][0-9]* corrections" "$WORK/join.err" || fail "the joiner corrected nothing"
    for name in r1 r2 r3 map menu; do
      [ -s "$WORK/h/$name.txt" ] || fail "no host snapshot $name"
      cmp -s "$WORK/h/$name.txt" "$WORK/j/$name.txt" || fail "snapshot $name differs"
    done
    cmp -s "$WORK/h/r1.txt" "$WORK/h/r2.txt" && fail "the round stood still"
    cmp -s "$WORK/h.rec" "$WORK/j.rec" || fail "the recordings differ: $("$BIN" --replay-info "$WORK/h.rec" | tail -4) | $("$BIN" --replay-info "$WORK/j.rec" | tail -4)"
    grep -h "rollback:" "$WORK/host.err" "$WORK/join.err" ;;
  latency)
    mkdir "$WORK/solo"
    "$BIN" --headless --script "$WORK/keys.txt" --out "$WORK/solo" 2>"$WORK/solo.err" || fail "one machine"
    host "$WORK/keys.txt"
    relay 0 75 75
    printf 'wait 10000 ms\n' >"$WORK/idle.txt"
    join "$RELAY" "$WORK/idle.txt"
    await "$JOIN" 30; j=$?; await "$HOST" 15; h=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
    cmp -s "$WORK/solo/k1.txt" "$WORK/solo/k3.txt" && fail "the tank never moved"
    for name in k1 k2 k3; do
      cmp -s "$WORK/solo/$name.txt" "$WORK/h/$name.txt" || fail "$name differs from one machine's"
    done ;;
  computer)
    host "$WORK/chost.txt" --computer blue:hard
    "$BIN" --headless --join "127.0.0.1:$PORT" --computer green --script "$WORK/cjoin.txt" --out "$WORK/j" \
      2>"$WORK/join.err" & JOIN=$!; PIDS="$PIDS $JOIN"
    await "$HOST" 40; h=$?; await "$JOIN" 15; j=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
    for f in "$WORK"/h/s*.txt; do cmp -s "$f" "$WORK/j/$(basename "$f")" || fail "$(basename "$f") differs"; done
    grep -q "The winner is" "$WORK/h/s35.txt" || fail "the match did not end" ;;
  adopt)
    host "$WORK/long.txt" --adapter cga
    join "$PORT" "$WORK/long.txt"
    await_text "$WORK/join.err" "playing GREEN" 30 || fail "no session"
    grep -q "using the host's settings instead of this machine's: adapter cga" "$WORK/join.err" ||
      fail "the joiner does not name the host's adapter" ;;
  mode)
    host "$WORK/host.txt" --net-mode lockstep
    "$BIN" --headless --join "127.0.0.1:$PORT" --net-mode rollback --input-delay 1 --script "$WORK/join.txt" \
      --out "$WORK/j" 2>"$WORK/join.err" & JOIN=$!; PIDS="$PIDS $JOIN"
    await "$JOIN" 35; j=$?; await "$HOST" 15; h=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
    grep -q "playing rounds as the host does (--net-mode lockstep) instead of this machine's --net-mode rollback --input-delay 1" \
      "$WORK/join.err" || fail "the joiner does not say it plays as the host does"
    grep -q "rollback:" "$WORK/host.err" "$WORK/join.err" && fail "a side played rounds under rollback"
    same_snapshots ;;
  tap)
    printf 'wait 2000 ms\ntap f1\nwait 3400 ms\nsnapshot play\ntap esc\nwait 1500 ms\nsnapshot map\n' >"$WORK/tap.txt"
    host "$WORK/tap.txt"; join "$PORT" "$WORK/tap.txt"
    await "$JOIN" 20; j=$?; await "$HOST" 15; h=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || fail "statuses host $h joiner $j"
    grep -q "^mode lowres" "$WORK/h/play.txt" || fail "the match never started"
    grep -q "^mode text" "$WORK/h/map.txt" || fail "the tapped Esc did not end the match"
    cmp -s "$WORK/h/map.txt" "$WORK/j/map.txt" || fail "the two sides differ" ;;
  silent|nohello)
    host "$WORK/long.txt"
    "$FAKE" "$CASE" "$PORT" 30 2>"$WORK/fake.err" & FP=$!; PIDS="$PIDS $FP"
    await_text "$WORK/fake.err" connected 30 || fail "the fake machine did not connect"
    join "$PORT" "$WORK/long.txt"
    await_text "$WORK/join.err" "playing GREEN" 30 || fail "the joiner was kept out"
    await "$FP" 30; f=$?
    [ "$f" = 0 ] || fail "the fake machine was not dropped (status $f)"
    [ "$CASE" = silent ] || grep -q "turned away.*did not follow the handshake" "$WORK/host.err" || fail "no message"
    [ "$(grep -c 'playing BLUE' "$WORK/host.err")" = 1 ] || fail "the fake machine was taken for a player" ;;
  flood)
    # Also one that stays silent with nobody else about: it is dropped in a few seconds.
    host "$WORK/long.txt"
    "$FAKE" silent "$PORT" 30 2>"$WORK/silent.err" & SP=$!; PIDS="$PIDS $SP"
    # 20 a second for longer than the host has places for them all.
    "$FAKE" flood "$PORT" 20 2>"$WORK/fake.err" & FP=$!; PIDS="$PIDS $FP"
    await "$SP" 30; s=$?
    [ "$s" = 0 ] || fail "the silent machine was not dropped (status $s)"
    grep -q "turned away.*did not finish the handshake in time" "$WORK/host.err" || fail "no message"
    sleep 5; join "$PORT" "$WORK/long.txt"
    await_text "$WORK/join.err" "playing GREEN" 30 || fail "the joiner was kept out"
    await "$FP" 20 || fail "the flood did not end" ;;
  leave)
    printf 'wait 20000 ms\n' >"$WORK/idle.txt"
    host "$WORK/idle.txt" --record "$WORK/h.rec"
    "$FAKE" leave "$PORT" 30 2>"$WORK/fake.err" & FP=$!; PIDS="$PIDS $FP"
    await "$HOST" 30; h=$?
    [ "$h" = 0 ] || fail "host status $h"
    grep -q "the other player left" "$WORK/host.err" || fail "the host did not see the other side leave"
    "$BIN" --replay-info "$WORK/h.rec" | grep -q " 2 key bytes" || fail "the overtaken F1: $("$BIN" --replay-info "$WORK/h.rec")"
    await "$FP" 30 || fail "the host did not let go of the fake machine" ;;
  hog)
    host "$WORK/long.txt"
    "$FAKE" hog "$PORT" 25 2>"$WORK/fake.err" & FP=$!; PIDS="$PIDS $FP"
    sleep 3; join "$PORT" "$WORK/long.txt"
    await_text "$WORK/join.err" "playing GREEN\|nobody\|closed\|did not" 30
    grep -q "playing GREEN" "$WORK/join.err" || fail "the joiner was kept out"
    await "$FP" 30 || fail "the hog did not end" ;;
  firstacks)
    host "$WORK/long.txt"
    relay 0 100 100 17 firstacks
    join "$RELAY" "$WORK/long.txt"
    await_text "$WORK/join.err" "playing GREEN\|closed\|nobody\|did not" 30
    grep -q "playing GREEN" "$WORK/join.err" || fail "the joiner did not get in"
    await_text "$WORK/host.err" "playing BLUE" 5 || fail "the host did not take the joiner" ;;
  pause)
    # BLUE moves (for a few ticks more, short of its base's wall) as the host pauses; the script's next
    # wait passes as each stands paused, so each looks at the paused game there; the joiner goes on.
    printf 'wait 2000 ms\ntap f1\nwait 3400 ms\npress d\nwait 4 ticks\ntap Pause\nwait 100 ticks\nsnapshot paused\nwait 20 ticks\nsnapshot after\nrelease d\nwait 500 ms\n' >"$WORK/phost.txt"
    printf 'wait 5400 ms\npress right\nwait 1000000 ms\nsnapshot paused\ntap Pause\nwait 20 ticks\nsnapshot after\nrelease right\nwait 3000 ms\n' >"$WORK/pjoin.txt"
    for mode in lockstep rollback; do
      rm -f "$WORK"/h/* "$WORK"/j/*
      host "$WORK/phost.txt" --net-mode "$mode" --record "$WORK/h.rec"
      if [ "$mode" = rollback ]; then relay 0 30 80; to=$RELAY; else to=$PORT; fi
      join "$to" "$WORK/pjoin.txt" --record "$WORK/j.rec"
      await "$HOST" 40; h=$?; await "$JOIN" 15; j=$?
      [ "$h" = 0 ] && [ "$j" = 0 ] || fail "$mode: statuses host $h joiner $j"
      grep -q "out of step" "$WORK/host.err" "$WORK/join.err" && fail "$mode: desync"
      for name in paused after; do
        [ -s "$WORK/h/$name.txt" ] && [ -s "$WORK/j/$name.txt" ] || fail "$mode: no snapshot $name"
      done
      grep -q "^mode lowres" "$WORK/h/paused.txt" || fail "$mode: not paused in the match"
      cmp -s "$WORK/h/paused.txt" "$WORK/j/paused.txt" || fail "$mode: the two sides stand paused at different places"
      cmp -s "$WORK/h/paused.png" "$WORK/j/paused.png" || fail "$mode: the paused pictures differ"
      cmp -s "$WORK/h/paused.txt" "$WORK/h/after.txt" && fail "$mode: the game did not go on"
      cmp -s "$WORK/h.rec" "$WORK/j.rec" || fail "$mode: the recordings differ"
    done ;;
  *) fail "unknown case" ;;
esac
echo "network $CASE: passed"
