#!/bin/sh
# The pace of a network session in two real windows: emulated time over wall
# time on each side, through tests/net/udp_relay.py (seeded delay and loss),
# at each link. BLUE holds W and taps D from the host's script, GREEN taps
# Left and Right from the joiner's; each side writes a snapshot at emulated
# time A and at A + SECONDS, and the wall time between is their files' times.
#
#   sh bench/net_pace.sh [SECONDS [PARALLEL]]     SECONDS of play measured (default 60),
#     PARALLEL sessions at once on one Xvfb of its own (default 4)
#   LINKS="0:0 50:20"  round trips in ms and loss % (default 0, 50, 150, 300 ms, each at 0 and 20 %)
#   MODE=lockstep|rollback (default rollback), RECORD=1 records on both sides, BIN=... the program.
# Real time is what it measures: run it on a machine not otherwise busy.
set -u
cd "$(dirname "$0")/.."
BIN=${BIN:-build/release/dredmole}
SECONDS_EACH=${1:-60}; PARALLEL=${2:-4}
LINKS=${LINKS:-"0:0 50:0 150:0 300:0 0:20 50:20 150:20 300:20"}
MODE=${MODE:-rollback}
FROM=8000  # ms of emulated time before the measured stretch: menu, intro and the round's start
XVFB_SCREEN=1600x900x24 . tests/support/own_display.sh
W=$WORK
PIDS=""
trap 'for p in $PIDS; do kill -KILL $p 2>/dev/null; done; kill $XVFB 2>/dev/null; rm -rf "$W"' EXIT
printf '[window]\npause_on_focus_loss = false\n' >"$W/conf"
{
  echo "wait 2000 ms"; echo "tap f1"; echo "wait 3400 ms"; echo "press w"
  echo "wait $((FROM - 5400)) ms"; echo "snapshot a"
  i=0
  while [ $i -lt $((SECONDS_EACH * 2)) ]; do echo "tap d"; echo "wait 500 ms"; i=$((i + 1)); done
  echo "snapshot b"; echo "wait 100000 ms"
} >"$W/host.txt"
{
  echo "wait $FROM ms"; echo "snapshot a"
  i=0
  while [ $i -lt $SECONDS_EACH ]; do echo "tap left"; echo "wait 600 ms"; echo "tap right"; echo "wait 400 ms"; i=$((i + 1)); done
  echo "snapshot b"; echo "wait 100000 ms"
} >"$W/join.txt"
mtime() { python3 -c 'import os, sys; print(os.stat(sys.argv[1]).st_mtime_ns)' "$1"; }
# emulated/wall between the snapshots in DIR, or "-" when there are none.
pace() {
  [ -s "$1/a.txt" ] && [ -s "$1/b.txt" ] || { echo "-"; return; }
  awk -v a="$(mtime "$1/a.txt")" -v b="$(mtime "$1/b.txt")" -v s="$SECONDS_EACH" 'BEGIN { printf "%.3f", s * 1e9 / (b - a) }'
}

# One session: RTT ms, LOSS %, SEED; the figures go to DIR/pace.
session() {
  dir="$W/$1-$2"; mkdir -p "$dir/h" "$dir/j"
  port=$(python3 tests/net/free_port.py)
  rec_h=""; rec_j=""
  [ "${RECORD:-0}" = 1 ] && { rec_h="--record $dir/h.dmr"; rec_j="--record $dir/j.dmr"; }
  # shellcheck disable=SC2086
  "$BIN" --host "$port" --net-mode "$MODE" --config "$W/conf" --scale 1 --mute --script "$W/host.txt" --out "$dir/h" \
    $rec_h 2>"$dir/host.err" & hp=$!
  within 20 "grep -q 'waiting for the other player' '$dir/host.err'" || { echo "no host" >"$dir/pace"; kill $hp; return; }
  half=$(($1 / 2)); least=$((half > 10 ? half - 10 : half)); most=$((half > 10 ? half + 10 : half))
  python3 tests/net/udp_relay.py 0 "$port" 30 "$2" "$least" "$most" "$3" 2>"$dir/relay.err" & rp=$!
  within 20 "grep -q relaying '$dir/relay.err'" || { echo "no relay" >"$dir/pace"; kill $hp $rp; return; }
  relay=$(sed -n 's/^relaying \([0-9]*\) .*/\1/p' "$dir/relay.err")
  # shellcheck disable=SC2086
  "$BIN" --join "127.0.0.1:$relay" --net-mode "$MODE" --config "$W/conf" --scale 1 --mute --script "$W/join.txt" \
    --out "$dir/j" $rec_j 2>"$dir/join.err" & jp=$!
  within $((SECONDS_EACH * 2 + 60)) "[ -s '$dir/h/b.txt' ] && [ -s '$dir/j/b.txt' ] || ! kill -0 $hp 2>/dev/null" || true
  kill $hp 2>/dev/null
  within 15 "! kill -0 $hp 2>/dev/null && ! kill -0 $jp 2>/dev/null" || kill -KILL $hp $jp 2>/dev/null
  kill $rp 2>/dev/null
  wait $hp $jp $rp 2>/dev/null
  delay=$(sed -n 's/.*input delay \([0-9]*\).*/\1/p' "$dir/host.err" | head -1)
  fixes=$(sed -n 's/.*rollback: \([0-9]*\) corrections.*/\1/p' "$dir/host.err" "$dir/join.err" | tr '\n' '/' | sed 's/\/$//')
  held=$(sed -n 's/.* \([0-9]*\) ticks held back, \([0-9]*\) ms.*/\1:\2/p' "$dir/host.err" "$dir/join.err" | tr '\n' '/' | sed 's/\/$//')
  echo "$(pace "$dir/h") $(pace "$dir/j") ${delay:--} ${fixes:--} ${held:--}" >"$dir/pace"
}

echo "$MODE$([ "${RECORD:-0}" = 1 ] && echo ", recording"), ${SECONDS_EACH} s measured: emulated/wall host joiner (lockstep delay; corrections and held-back ticks host/joiner)"
seed=1
set -- $LINKS
while [ $# -gt 0 ]; do
  batch=""; names=""
  k=0
  while [ $k -lt "$PARALLEL" ] && [ $# -gt 0 ]; do
    rtt=${1%%:*}; loss=${1#*:}; shift
    session "$rtt" "$loss" "$seed" & batch="$batch $!"; names="$names $rtt-$loss"
    seed=$((seed + 1)); k=$((k + 1)); sleep 1
  done
  for p in $batch; do wait "$p"; done
  for n in $names; do
    set -f; read -r h j d c l <"$W/$n/pace"; set +f
    printf '%4s ms, %2s %% lost: host %s  joiner %s  (delay %s; corrections %s; held back ticks:ms %s)\n' \
      "${n%-*}" "${n#*-}" "$h" "$j" "$d" "$c" "${l:--}"
  done
done
