#!/bin/sh
# Two players each behind a router of its own that translates addresses, the
# meeting server on the network between them, all in network namespaces made
# here (and removed again). Routers that keep one public port per player's
# socket let the two reach each other straight, whether they drop what comes
# unasked for themselves or take it in; routers that give every destination
# a port of its own leave only the relay, and so does --relay on either side,
# which also keeps each player's address from the other (the routers count
# every datagram between them). Every way the two see the same session.
# Usage: nat_test.sh PATH/TO/dredmole
set -u
BIN="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root to make network namespaces"
command -v ip >/dev/null 2>&1 || skip "needs ip (iproute2)"
command -v nft >/dev/null 2>&1 || skip "needs nft (nftables)"

ID=$$
SERVER=dms$ID RA=dmra$ID RB=dmrb$ID PA=dmpa$ID PB=dmpb$ID
WORK="$(mktemp -d)"
PIDS=""
cleanup() {
  for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done
  for ns in $PA $PB $RA $RB $SERVER; do ip netns del "$ns" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }

ip netns add $SERVER 2>/dev/null || skip "cannot make network namespaces here"
for ns in $RA $RB $PA $PB; do ip netns add "$ns"; done
for ns in $SERVER $RA $RB $PA $PB; do ip -n "$ns" link set lo up; done
# The server's namespace is also the network between the homes: a router, one
# hop on the way from one home to the other, with the meeting server at 10.77.0.1.
ip -n $SERVER addr add 10.77.0.1/32 dev lo
ip netns exec $SERVER sysctl -qw net.ipv4.ip_forward=1

# A home: a router with the network on "wan" (10.77.N.2) and one player behind it on "lan".
home() {
  router=$1 player=$2 n=$3
  ip link add dmw$n$ID type veth peer name dmu$n$ID
  ip link set dmw$n$ID netns "$router"
  ip link set dmu$n$ID netns $SERVER
  ip -n $SERVER addr add 10.77.$n.1/24 dev dmu$n$ID
  ip -n $SERVER link set dmu$n$ID up
  # The meeting server answers from the address it was reached at.
  ip -n $SERVER route replace 10.77.$n.0/24 dev dmu$n$ID src 10.77.0.1
  ip -n "$router" link set dmw$n$ID name wan
  ip -n "$router" addr add 10.77.$n.2/24 dev wan
  ip -n "$router" link set wan up
  ip -n "$router" route add default via 10.77.$n.1
  ip link add dml$n$ID type veth peer name dmp$n$ID
  ip link set dml$n$ID netns "$router"
  ip link set dmp$n$ID netns "$player"
  ip -n "$router" link set dml$n$ID name lan
  ip -n "$router" addr add 192.168.1.1/24 dev lan
  ip -n "$router" link set lan up
  ip -n "$player" link set dmp$n$ID name eth0
  ip -n "$player" addr add 192.168.1.2/24 dev eth0
  ip -n "$player" link set eth0 up
  ip -n "$player" route add default via 192.168.1.1
  ip netns exec "$router" sysctl -qw net.ipv4.ip_forward=1
}
home $RA $PA 2 || fail "cannot make the first home"
home $RB $PB 3 || fail "cannot make the second home"

# The routers' rules: translate what leaves on wan (MODE: "" or "fully-random");
# of what comes unasked on wan for the router itself (UNASKED), a home router
# either drops it or takes it in, so that connection tracking notes it first.
# Each router counts the datagrams to and from the other router.
routers() {
  for router in $RA $RB; do
    other=10.77.3.2; [ "$router" = $RB ] && other=10.77.2.2
    ip netns exec "$router" nft -f - <<N || fail "nft refused the rules"
flush ruleset
table ip nat {
  chain post {
    type nat hook postrouting priority srcnat
    oifname "wan" masquerade $1
  }
}
table ip filter {
  chain input {
    type filter hook input priority filter
    iifname "wan" ct state new $2
  }
}
table ip count {
  chain from {
    type filter hook prerouting priority raw
    ip saddr $other counter
  }
  chain to {
    type filter hook postrouting priority filter
    ip daddr $other counter
  }
}
N
  done
}
# Datagrams that went straight between the two homes since the rules were made.
straight_datagrams() {
  for router in $RA $RB; do ip netns exec "$router" nft list table ip count; done |
    sed -n 's/.*counter packets \([0-9]*\).*/\1/p' | awk '{ n += $1 } END { print n + 0 }'
}

. "$(dirname "$0")/two_players.sh"
two_players "$WORK" <<'S'
wait 40 ticks
snapshot later
wait 500 ms
S
# The joiner stays longer, to see the host leave.
sed -i 's/^wait 500 ms$/wait 3000 ms/' "$WORK/join.txt"

# One session between the two homes, going WAY ("direct" or "relayed by the
# server"), with options for the host and the joiner; its outputs in WORK/NAME/{h,j}.
session() {
  name=$1 way=$2 hopts=$3 jopts=$4 out="$WORK/$1"
  mkdir -p "$out/h" "$out/j"
  ip netns exec $SERVER timeout 30 "$BIN" --server 27970 2>"$out/server.err" & SRV=$!; PIDS="$PIDS $SRV"
  sleep 0.3
  ip netns exec $PA timeout 30 "$BIN" --headless --host @10.77.0.1 $hopts --script "$WORK/host.txt" --out "$out/h" \
    2>"$out/host.err" & HOST=$!; PIDS="$PIDS $HOST"
  n=0
  while ! grep -q "room code" "$out/host.err" 2>/dev/null; do
    n=$((n + 1)); [ "$n" -gt 50 ] && fail "$name: the host got no room code"; sleep 0.1
  done
  code=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$out/host.err")
  ip netns exec $PB timeout 30 "$BIN" --headless --join "$code@10.77.0.1" $jopts --script "$WORK/join.txt" \
    --out "$out/j" 2>"$out/join.err"
  j=$?
  wait $HOST; h=$?
  kill $SRV 2>/dev/null; wait $SRV 2>/dev/null
  [ "$h" = 0 ] && [ "$j" = 0 ] || fail "$name: statuses host $h joiner $j"
  grep -q "room $code, $way, round trip" "$out/host.err" || fail "$name: the host did not go $way"
  grep -q "room $code, $way, round trip" "$out/join.err" || fail "$name: the joiner did not go $way"
  # The players saw each other's routers, never each other's homes.
  grep -q "192.168" "$out/host.err" "$out/join.err" && fail "$name: a private address reached the other side"
  SESSIONS="$SESSIONS $name"
}
SESSIONS=""

# relayed NAME HOST-OPTIONS JOINER-OPTIONS: through the server, and not one
# datagram between the homes, nor either router's address on the other side.
relayed() {
  session "$1" "relayed by the server" "$2" "$3"
  grep -q "10.77.3.2" "$WORK/$1/host.err" && fail "$1: the host learned the joiner's address"
  grep -q "10.77.2.2" "$WORK/$1/join.err" && fail "$1: the joiner learned the host's address"
  [ "$(straight_datagrams)" = 0 ] || fail "$1: $(straight_datagrams) datagrams went straight between the homes"
}

kept=0; for kind in drop accept; do
  for try in 1 2 3; do
    routers "" $kind
    session "straight-$kind-$try" "direct" "" ""
    [ "$(straight_datagrams)" -gt 0 ] || fail "straight-$kind-$try: nothing went straight"
  done
  routers "" $kind
  relayed "hostrelay-$kind" --relay ""
  routers "" $kind
  relayed "joinrelay-$kind" "" --relay
done
routers "fully-random" drop
session relayed "relayed by the server" "" ""

set -- $SESSIONS; first=$1
dirs=""; for s in $SESSIONS; do dirs="$dirs $WORK/$s/h $WORK/$s/j"; done
same_snapshots "$WORK/$first/h" "menu play later" $dirs
echo "routers: straight with kept ports (dropping or taking in what comes unasked), relayed with fresh ones"
echo "or --relay on either side (no datagram between the homes); the same session every way"
