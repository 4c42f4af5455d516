#!/bin/sh
# Network play under rollback, measured on loopback through tests/net/udp_relay.py (no loss): two
# windows under Xvfb, a computer in each seat, at 50, 150 and 300 ms round trip: the corrections, how
# far the other tank jumps on one, and the CPU of the host's side. (Key to own tank at 150 ms against
# one machine is a test: tests/net/net_test.sh latency.)
# Usage: sh bench/rollback_net.sh [BINARY] [SECONDS]
set -u
cd "$(dirname "$0")/.."
B=${1:-build/release/dredmole}
SECONDS_EACH=${2:-20}
PIDS=""
# Two windows, on an X server of its own.
XVFB_SCREEN=1600x900x24 . tests/support/own_display.sh
W=$WORK
cleanup() { for p in $PIDS; do kill "$p" 2>/dev/null; done; sleep 0.5; for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done; kill $XVFB 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT
relay() { python3 tests/net/udp_relay.py "$1" "$2" "$3" 0 "$4" "$4" & PIDS="$PIDS $!"; sleep 0.3; }
cpu() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
printf 'wait 2000 ms\ntap f1\nwait 100000000 ms\n' >$W/start.txt
# Two windows on one display: the one without the keyboard must not pause.
printf '[window]\npause_on_focus_loss = false\n' >$W/conf
port=28992
for rtt in 50 150 300; do
  $B --host $port --config $W/conf --scale 1 --mute --computer blue:hard --script $W/start.txt 2>$W/wh.err & HP=$!
  sleep 0.3
  relay $((port + 1)) $port $((SECONDS_EACH + 15)) $((rtt / 2))
  $B --join 127.0.0.1:$((port + 1)) --config $W/conf --scale 1 --mute --computer green:hard 2>$W/wj.err & JP=$!
  PIDS="$PIDS $HP $JP"
  sleep 8
  h0=$(cpu $HP); t0=$(date +%s.%N)
  sleep "$SECONDS_EACH"
  h1=$(cpu $HP); t1=$(date +%s.%N)
  title=$(xdotool search --name BLUE getwindowname 2>/dev/null | head -1)
  kill $HP; sleep 2; kill $JP 2>/dev/null; sleep 1
  hz=$(getconf CLK_TCK)
  awk -v a=$h0 -v b=$h1 -v t0=$t0 -v t1=$t1 -v hz=$hz -v rtt=$rtt 'BEGIN { w=t1-t0; printf "%d ms: host CPU %.2f %% over %.1f s\n", rtt, 100*(b-a)/hz/w, w }'
  echo "  title: $title"
  grep -h "rollback:" $W/wh.err $W/wj.err | sed 's/^/  /'
  port=$((port + 4))
done
