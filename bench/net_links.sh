#!/bin/sh
# Network sessions through bad links, many of them: each a headless host and
# joiner playing a long match through tests/net/udp_relay.py. A session holds
# when both end with status 0, the same final snapshot, and neither gave up on
# the other. Prints how many held per link.
#
#   sh bench/net_links.sh [RUNS [SECONDS [PARALLEL]]]
#     RUNS per link (default 20: a 1-in-14 failure shows with 3 in 4 odds or more),
#     SECONDS of emulated play each (default 60), PARALLEL sessions at once (default 6).
#   LINKS="10:50:150 20:50:200" chooses the links (loss %:least ms:most ms, each way).
set -u
cd "$(dirname "$0")/.."
BIN=${BIN:-build/release/dredmole}
RUNS=${1:-20}; SECONDS_EACH=${2:-60}; PARALLEL=${3:-6}
LINKS=${LINKS:-"10:50:150 20:50:200"}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Both tanks move and fire now and then for the whole session, then BLUE's side quits.
{
  echo "wait 2000 ms"; echo "tap f1"; echo "wait 3400 ms"
  i=0
  while [ $i -lt $((SECONDS_EACH / 2)) ]; do
    echo "press d"; echo "wait 20 ticks"; echo "release d"; echo "tap lctrl"; echo "wait 17 ticks"
    i=$((i + 1))
  done
  echo "snapshot end"
} >"$WORK/host.txt"
sed 's/press d/press left/; s/release d/release left/; s/tap lctrl/tap enter/; /snapshot end/d' "$WORK/host.txt" >"$WORK/join.txt"
echo "snapshot end" >>"$WORK/join.txt"; echo "wait 100000 ms" >>"$WORK/join.txt"

# One session: status 0 when it held.
session() {
  dir="$WORK/$1"; mkdir -p "$dir/h" "$dir/j"
  port=$(python3 tests/net/free_port.py); relay=$(python3 tests/net/free_port.py)
  "$BIN" --headless --host "$port" --script "$WORK/host.txt" --out "$dir/h" 2>"$dir/host.err" & hp=$!
  sleep 0.2
  python3 tests/net/udp_relay.py "$relay" "$port" $((SECONDS_EACH * 3 + 60)) "$2" "$3" "$4" "$5" & rp=$!
  sleep 0.3
  "$BIN" --headless --join "127.0.0.1:$relay" --script "$WORK/join.txt" --out "$dir/j" 2>"$dir/join.err" & jp=$!
  # Every wait bounded: a session slower than three times its length has failed.
  n=0; limit=$((SECONDS_EACH * 30 + 300))
  while kill -0 $hp 2>/dev/null || kill -0 $jp 2>/dev/null; do
    n=$((n + 1)); [ $n -gt $limit ] && { kill -KILL $hp $jp 2>/dev/null; break; }
    sleep 0.1
  done
  wait $hp; h=$?; wait $jp; j=$?
  kill $rp 2>/dev/null; wait $rp 2>/dev/null
  [ "$h" = 0 ] && [ "$j" = 0 ] && cmp -s "$dir/h/end.txt" "$dir/j/end.txt" &&
    ! grep -q "stopped answering\|out of step" "$dir/host.err" "$dir/join.err"
}

for link in $LINKS; do
  loss=${link%%:*}; rest=${link#*:}; least=${rest%%:*}; most=${rest#*:}
  held=0; started=$(date +%s); run=0
  while [ $run -lt "$RUNS" ]; do
    batch=""
    k=0
    while [ $k -lt "$PARALLEL" ] && [ $run -lt "$RUNS" ]; do
      run=$((run + 1)); k=$((k + 1))
      ( session "$loss-$run" "$loss" "$least" "$most" "$run" && touch "$WORK/$loss-$run/held" ) & batch="$batch $!"
    done
    for p in $batch; do wait "$p"; done
  done
  held=$(ls "$WORK"/"$loss"-*/held 2>/dev/null | wc -l)
  delay=$(grep -ho "input delay [0-9]*" "$WORK"/"$loss"-*/host.err | sort | uniq -c | tr '\n' ';')
  echo "loss $loss %, $least-$most ms each way: $held of $RUNS sessions of $SECONDS_EACH s held" \
       "($(( $(date +%s) - started )) s; $delay)"
  for d in "$WORK"/"$loss"-*; do
    [ -e "$d/held" ] || { echo "--- failed: $d"; tail -n 4 "$d/host.err" "$d/join.err"; ls "$d/h" "$d/j"; }
  done
done
