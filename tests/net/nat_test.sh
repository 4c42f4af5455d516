#!/bin/sh
# Two players each behind a router of its own that translates addresses, the
# meeting server on the network between them, all in network namespaces made
# here (and removed again). Routers that keep one public port per player's
# socket let the two reach each other straight; routers that give every
# destination a port of its own leave only the relay. Either way the two see
# the same session, and the same as the other way.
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
ip -n $SERVER link add br0 type bridge
ip -n $SERVER addr add 10.77.0.1/24 dev br0
ip -n $SERVER link set br0 up

# A home: a router with the shared network on "wan" and one player behind it on "lan".
home() {
  router=$1 player=$2 n=$3
  ip link add dmw$n$ID type veth peer name dmu$n$ID
  ip link set dmw$n$ID netns "$router"
  ip link set dmu$n$ID netns $SERVER
  ip -n $SERVER link set dmu$n$ID master br0 up
  ip -n "$router" link set dmw$n$ID name wan
  ip -n "$router" addr add 10.77.0.$n/24 dev wan
  ip -n "$router" link set wan up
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

# The routers' rules: translate what leaves on wan (MODE: "" or "fully-random"),
# and, as a home router does, take nothing unasked on wan for the router itself.
routers() {
  for router in $RA $RB; do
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
    iifname "wan" ct state new drop
  }
}
N
  done
}

. "$(dirname "$0")/two_players.sh"
two_players "$WORK" <<'S'
wait 40 ticks
snapshot later
wait 500 ms
S
# The joiner stays longer, to see the host leave.
sed -i 's/^wait 500 ms$/wait 3000 ms/' "$WORK/join.txt"

# One session between the two homes; its outputs in WORK/WAY/{h,j}.
session() {
  way=$1 out="$WORK/$1"
  mkdir -p "$out/h" "$out/j"
  ip netns exec $SERVER timeout 30 "$BIN" --server 27970 2>"$out/server.err" & SRV=$!; PIDS="$PIDS $SRV"
  sleep 0.3
  ip netns exec $PA timeout 30 "$BIN" --headless --host @10.77.0.1 --script "$WORK/host.txt" --out "$out/h" \
    2>"$out/host.err" & HOST=$!; PIDS="$PIDS $HOST"
  n=0
  while ! grep -q "room code" "$out/host.err" 2>/dev/null; do
    n=$((n + 1)); [ "$n" -gt 50 ] && fail "$way: the host got no room code"; sleep 0.1
  done
  code=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$out/host.err")
  ip netns exec $PB timeout 30 "$BIN" --headless --join "$code@10.77.0.1" --script "$WORK/join.txt" \
    --out "$out/j" 2>"$out/join.err"
  j=$?
  wait $HOST; h=$?
  kill $SRV 2>/dev/null; wait $SRV 2>/dev/null
  [ "$h" = 0 ] && [ "$j" = 0 ] || fail "$way: statuses host $h joiner $j"
  grep -q "room $code, $2, round trip" "$out/host.err" || fail "$way: the host did not go $2"
  grep -q "room $code, $2, round trip" "$out/join.err" || fail "$way: the joiner did not go $2"
  # The players saw each other's routers, never each other's homes.
  grep -q "192.168" "$out/host.err" "$out/join.err" && fail "$way: a private address reached the other side"
}

routers ""
session straight "direct"
routers "fully-random"
session relayed "relayed by the server"

same_snapshots "$WORK/straight/h" "menu play later" "$WORK/straight/j" "$WORK/relayed/h" "$WORK/relayed/j"
echo "routers: straight with kept ports, relayed with fresh ones; the same session both ways"
