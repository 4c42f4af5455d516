#!/bin/sh
# Games on this network, in network namespaces made here (and removed again):
# two machines on one bridge, named Ann and Bob, find each other (--join lan)
# and see the same session (the host waits on a port of its own, which its
# announcement carries), each the other's name in its title; a third
# machine behind a router on another network hears nothing, and the router
# passes no announcement on. A joiner that hears only another version says so.
# Usage: lan_test.sh PATH/TO/dredmole PATH/TO/dredmole_faulty
set -u
BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
FAULTY="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
HERE="$(cd "$(dirname "$0")" && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root to make network namespaces"
command -v ip >/dev/null 2>&1 || skip "needs ip (iproute2)"
command -v nft >/dev/null 2>&1 || skip "needs nft (nftables)"

ID=$$
NET=dmln$ID HOST=dmlh$ID JOIN=dmlj$ID ROUTER=dmlr$ID AWAY=dmla$ID
WORK="$(mktemp -d)"
PIDS=""
cleanup() {
  for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done
  for ns in $HOST $JOIN $AWAY $ROUTER $NET; do ip netns del "$ns" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }
mkdir "$WORK/h" "$WORK/j"

ip netns add $NET 2>/dev/null || skip "cannot make network namespaces here"
for ns in $HOST $JOIN $ROUTER $AWAY; do ip netns add "$ns"; ip -n "$ns" link set lo up; done
# The home network: a bridge (in its own namespace) that the host, the joiner
# and the router's "lan" side hang on, 10.79.0.0/24.
ip -n $NET link add br0 type bridge
ip -n $NET link set br0 up
# NS N IFNAME: NS's interface IFNAME on the bridge, at 10.79.0.N.
on_bridge() {
  ip link add dmv$2$ID type veth peer name dmx$2$ID || return 1
  ip link set dmv$2$ID netns "$1"
  ip link set dmx$2$ID netns $NET
  ip -n $NET link set dmx$2$ID master br0 up
  ip -n "$1" link set dmv$2$ID name "$3"
  ip -n "$1" addr add 10.79.0.$2/24 broadcast 10.79.0.255 dev "$3"
  ip -n "$1" link set "$3" up
}
on_bridge $HOST 2 eth0 || fail "cannot make the host"
on_bridge $JOIN 3 eth0 || fail "cannot make the joiner"
on_bridge $ROUTER 1 lan || fail "cannot make the router"
ip -n $HOST route add default via 10.79.0.1
ip -n $JOIN route add default via 10.79.0.1
# The other network: the router's "far" side and one machine there, 10.79.1.0/24.
ip link add dmf$ID type veth peer name dmg$ID
ip link set dmf$ID netns $ROUTER
ip link set dmg$ID netns $AWAY
ip -n $ROUTER link set dmf$ID name far
ip -n $ROUTER addr add 10.79.1.1/24 broadcast 10.79.1.255 dev far
ip -n $ROUTER link set far up
ip -n $AWAY link set dmg$ID name eth0
ip -n $AWAY addr add 10.79.1.2/24 broadcast 10.79.1.255 dev eth0
ip -n $AWAY link set eth0 up
ip -n $AWAY route add default via 10.79.1.1
ip netns exec $ROUTER sysctl -qw net.ipv4.ip_forward=1
# The router counts every datagram to the game's port that it passes on.
ip netns exec $ROUTER nft -f - <<N || fail "nft refused the rules"
table ip count {
  chain forward {
    type filter hook forward priority 0
    udp dport 27960 counter
  }
}
N

. "$HERE/two_players.sh"
two_players "$WORK" <<'S'
wait 2000 ms
snapshot late
S

# The far machine listens first, and goes on listening all the while the host waits.
ip netns exec $AWAY "$BIN" --headless --join lan --script "$WORK/join.txt" --out "$WORK" 2>"$WORK/away.err" &
AWAY_PID=$!; PIDS="$PIDS $AWAY_PID"
sleep 0.5
ip netns exec $HOST "$BIN" --headless --host 28001 --name Ann --script "$WORK/host.txt" --out "$WORK/h" 2>"$WORK/host.err" &
HOST_PID=$!; PIDS="$PIDS $HOST_PID"
ip netns exec $JOIN "$BIN" --headless --join lan --name Bob --script "$WORK/join.txt" --out "$WORK/j" 2>"$WORK/join.err" &
JOIN_PID=$!; PIDS="$PIDS $JOIN_PID"
. "$HERE/waits.sh"
await $HOST_PID 60; [ $? = 0 ] || fail "host status"
await $JOIN_PID 30; [ $? = 0 ] || fail "joiner status"
same_snapshots "$WORK/h" "menu play late" "$WORK/j"
grep -q "joining Ann at 10.79.0.2:28001, heard on this network" "$WORK/join.err" || fail "the joiner did not hear Ann"
grep -q "title: DREDMOLE - GREEN, .*, against Ann$" "$WORK/join.err" || fail "the joiner's title names no Ann"
grep -q "title: DREDMOLE - BLUE, .*, against Bob$" "$WORK/host.err" || fail "the host's title names no Bob"

await $AWAY_PID 20; status=$?
[ $status = 6 ] || fail "the far machine's status $status, not 6"
grep -q "no game heard on this network in 5 s" "$WORK/away.err" || fail "the far machine does not say it heard nothing"
ip netns exec $ROUTER nft list ruleset | grep -q "counter packets 0 " || fail "the router passed an announcement on"

# A host of another version is heard, and not joined.
DREDMOLE_TEST_NET_VERSION=0.0.1+net0 ip netns exec $HOST "$FAULTY" --headless --host --script "$WORK/host.txt" \
  --out "$WORK/h" 2>"$WORK/other.err" & PIDS="$PIDS $!"
ip netns exec $JOIN "$BIN" --headless --join lan --script "$WORK/join.txt" --out "$WORK/j" 2>"$WORK/join.err"
status=$?
[ $status = 6 ] || fail "joining only another version: status $status, not 6"
grep -q "the games heard on this network run another version (10.79.0.2 runs dredmole 0.0.1+net0" "$WORK/join.err" ||
  fail "the joiner does not say the host runs another version"
echo "games on this network: passed"
