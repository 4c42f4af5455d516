#!/bin/sh
# docs/screenshots/launcher-lan.png: the launcher's list of games on this
# network, in network namespaces made here on a bridge of their own (needs
# root, Xvfb, xdotool, ImageMagick): a host named Ann waits in one, the window
# in the other lists it, and Enter joins it.
# Usage: sh tools/launcher_lan_screenshot.sh [PATH/TO/dredmole]
set -u
cd "$(dirname "$0")/.."
BIN="$(pwd)/${1:-build/release/dredmole}"
T="$(mktemp -d)"
ID=$$
NET=dsn$ID HOST=dsh$ID WIN=dsw$ID
cleanup() { kill $HP $WP $XP 2>/dev/null; for ns in $HOST $WIN $NET; do ip netns del $ns 2>/dev/null; done; rm -rf "$T"; }
trap cleanup EXIT
ip netns add $NET; ip netns add $HOST; ip netns add $WIN
for ns in $HOST $WIN; do ip -n $ns link set lo up; done
ip -n $NET link add br0 type bridge; ip -n $NET link set br0 up
n=2
for ns in $HOST $WIN; do
  ip link add dsv$n$ID type veth peer name dsx$n$ID
  ip link set dsv$n$ID netns $ns; ip link set dsx$n$ID netns $NET
  ip -n $NET link set dsx$n$ID master br0 up
  ip -n $ns link set dsv$n$ID name eth0
  ip -n $ns addr add 10.79.0.$n/24 broadcast 10.79.0.255 dev eth0
  ip -n $ns link set eth0 up
  n=$((n+1))
done
printf 'wait 30000 ms\n' >"$T/host.txt"
: >"$T/display"
exec 3<>$T/display
Xvfb -displayfd 3 -screen 0 900x700x24 -nolisten tcp >/dev/null 2>&1 & XP=$!
sleep 1; D=":$(head -1 $T/display)"; echo display $D
export HOME=$T/home; rm -rf $HOME; mkdir -p $HOME
ip netns exec $HOST $BIN --host 28077 --name Ann --headless --script $T/host.txt --out $T > $T/host.log 2>&1 & HP=$!
DISPLAY=$D ip netns exec $WIN $BIN --mute > $T/win.log 2>&1 & WP=$!
sleep 4
WID=$(DISPLAY=$D xdotool search --name DREDMOLE | head -1); echo wid=$WID
DISPLAY=$D xdotool windowactivate --sync $WID 2>/dev/null; sleep 0.5
# Down to "On this network: join a game found" (the eighth row), then Enter.
for i in 1 2 3 4 5 6 7; do DISPLAY=$D xdotool key --window $WID Down; sleep 0.15; done
DISPLAY=$D xdotool key --window $WID Return; sleep 1.5
DISPLAY=$D xdotool key --window $WID Down; sleep 0.5
DISPLAY=$D import -window $WID docs/screenshots/launcher-lan.png
DISPLAY=$D xdotool key --window $WID Return; sleep 4
grep -h 'playing\|title' $T/host.log $T/win.log
