#!/bin/sh
# A community of three meeting servers, each on a machine of its own (network
# namespaces made here, and removed again), all on the default port and all
# answering to one name: each player's machine finds the name at another
# server, as DNS with several addresses does. The host opens a room on the
# server it found (A), the joiner asks the one it found (B), a spectator C;
# all three see the same session.
# Usage: community_ns_test.sh PATH/TO/dredmole
set -u
BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
HERE="$(cd "$(dirname "$0")" && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root to make network namespaces"
command -v ip >/dev/null 2>&1 || skip "needs ip (iproute2)"

ID=$$
NET=dmcn$ID
SERVERS="dmca$ID dmcb$ID dmcc$ID"
PLAYERS="dmch$ID dmcj$ID dmcw$ID"
WORK="$(mktemp -d)"
PIDS=""
cleanup() {
  for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done
  for ns in $SERVERS $PLAYERS $NET; do ip netns del "$ns" 2>/dev/null; rm -rf "/etc/netns/$ns"; done
  rmdir /etc/netns 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
mkdir "$WORK/h" "$WORK/j" "$WORK/w"

ip netns add $NET 2>/dev/null || skip "cannot make network namespaces here"
ip -n $NET link add br0 type bridge
ip -n $NET link set br0 up
# A machine on the shared network: machine NS N (its address 10.78.0.N).
machine() {
  ip netns add "$1" || return 1
  ip -n "$1" link set lo up
  ip link add dmv$2$ID type veth peer name dmx$2$ID || return 1
  ip link set dmv$2$ID netns "$1"
  ip link set dmx$2$ID netns $NET
  ip -n $NET link set dmx$2$ID master br0 up
  ip -n "$1" link set dmv$2$ID name eth0
  ip -n "$1" addr add 10.78.0.$2/24 dev eth0
  ip -n "$1" link set eth0 up
}
n=11
for ns in $SERVERS; do machine "$ns" $n || fail "cannot make $ns"; n=$((n + 1)); done
# Each player's machine finds meet.test at another server (ip netns exec reads /etc/netns/NS/hosts).
n=21
for ns in $PLAYERS; do
  machine "$ns" $n || fail "cannot make $ns"
  mkdir -p "/etc/netns/$ns"
  printf '127.0.0.1 localhost\n10.78.0.%s meet.test\n' $((n - 10)) >"/etc/netns/$ns/hosts"
  n=$((n + 1))
done
printf 'A 10.78.0.11\nB 10.78.0.12\nC 10.78.0.13\n' >"$WORK/peers"

. "$HERE/two_players.sh"
long_session "$WORK"

name=A
for ns in $SERVERS; do
  ip netns exec "$ns" "$BIN" --server --name $name --peers "$WORK/peers" 2>"$WORK/server-$name.err" & PIDS="$PIDS $!"
  name=$(echo $name | tr AB BC)
done
sleep 0.5
ip netns exec dmch$ID "$BIN" --headless --host @meet.test --script "$WORK/host.txt" --out "$WORK/h" 2>"$WORK/host.err" &
PIDS="$PIDS $!"
n=0
while ! grep -q "room code" "$WORK/host.err" 2>/dev/null; do
  n=$((n + 1)); [ "$n" -gt 100 ] && fail "the host got no room code"; sleep 0.1
done
CODE=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$WORK/host.err")
grep -q -- "--join $CODE@meet.test" "$WORK/host.err" || fail "the host does not show the room as $CODE@meet.test"
case "$CODE" in A??????) ;; *) fail "the host's server drew $CODE" ;; esac
ip netns exec dmcj$ID "$BIN" --headless --join "$CODE@meet.test" --script "$WORK/join.txt" --out "$WORK/j" \
  2>"$WORK/join.err" & PIDS="$PIDS $!"
n=0
while [ ! -s "$WORK/j/late.txt" ]; do n=$((n + 1)); [ "$n" -gt 600 ] && fail "the session did not reach its last snapshot"; sleep 0.1; done
grep -q "room $CODE, direct, round trip" "$WORK/join.err" || fail "the joiner names no direct way"
timeout 60 ip netns exec dmcw$ID "$BIN" --headless --watch "$CODE@meet.test" --script "$WORK/watch.txt" --out "$WORK/w" \
  2>"$WORK/watch.err" || fail "spectator status $?"
same_snapshots "$WORK/h" "menu play two late" "$WORK/j" "$WORK/w"
grep -q "room 1 opened" "$WORK/server-A.err" || fail "server A did not open the room"
grep -q "room 1 opened" "$WORK/server-B.err" "$WORK/server-C.err" && fail "a room opened elsewhere"
echo "community across machines: passed"
