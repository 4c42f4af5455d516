#!/bin/sh
# Three meeting servers of one community on loopback, each named, all reading
# one peers file. A host opens a room on A; a joiner asking B and a spectator
# asking C are sent to A and see the host's session; a wrong code asked of B
# is judged (and counted) by A; a joiner sent to a server that is down is told
# so. The counters pages of A and B follow it all, and no server's log names
# a code. Usage: community_test.sh PATH/TO/dredmole
set -u
BIN="$1"
HERE="$(dirname "$0")"
WORK="$(mktemp -d)"
PIDS=""
cleanup() { for p in $PIDS; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir "$WORK/h" "$WORK/j" "$WORK/w" "$WORK/x"
fail() { echo "FAIL: $*"; for f in "$WORK"/*.err; do echo "--- $f"; cat "$f"; done; exit 1; }

set -- $(python3 "$HERE/free_port.py" 5) || fail "no free ports"
PA=$1 PB=$2 PC=$3 MA=$4 MB=$5
printf '# the community\nA 127.0.0.1:%s\nB 127.0.0.1:%s\nC 127.0.0.1:%s\n' "$PA" "$PB" "$PC" >"$WORK/peers"

. "$HERE/two_players.sh"
long_session "$WORK"

"$BIN" --server "$PA" --name a --peers "$WORK/peers" --metrics "$MA" 2>"$WORK/server-a.err" & PIDS="$PIDS $!"
"$BIN" --server "$PB" --name B --peers "$WORK/peers" --metrics "127.0.0.1:$MB" 2>"$WORK/server-b.err" & PIDS="$PIDS $!"
"$BIN" --server "$PC" --name C --peers "$WORK/peers" 2>"$WORK/server-c.err" & SERVER_C=$!; PIDS="$PIDS $SERVER_C"

# One sample of a counters page: metric PORT 'NAME{LABELS}'.
metric() {
  python3 - "$1" "$2" <<'P'
import sys, urllib.request
text = urllib.request.urlopen("http://127.0.0.1:%s/metrics" % sys.argv[1], timeout=5).read().decode()
for line in text.splitlines():
    if line.startswith(sys.argv[2] + " "):
        print(line.split()[1])
        break
else:
    print("missing")
P
}
expect_metric() {
  got=$(metric "$1" "$2")
  [ "$got" = "$3" ] || fail "$2 on port $1 is $got, not $3"
}
await_file() {
  n=0
  while [ ! -s "$1" ]; do n=$((n + 1)); [ "$n" -gt $(($2 * 10)) ] && return 1; sleep 0.1; done
}
n=0
until metric "$MA" dredmole_rooms_opened_total >/dev/null 2>&1 && metric "$MB" dredmole_redirects_total >/dev/null 2>&1; do
  n=$((n + 1)); [ "$n" -gt 50 ] && fail "the counters pages do not answer"; sleep 0.1
done
expect_metric "$MA" dredmole_rooms_opened_total 0

"$BIN" --headless --host "@127.0.0.1:$PA" --script "$WORK/host.txt" --out "$WORK/h" 2>"$WORK/host.err" & PIDS="$PIDS $!"
n=0
while ! grep -q "room code" "$WORK/host.err" 2>/dev/null; do
  n=$((n + 1)); [ "$n" -gt 50 ] && fail "the host got no room code"; sleep 0.1
done
CODE=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$WORK/host.err")
case "$CODE" in A??????) ;; *) fail "server A drew the code $CODE" ;; esac
expect_metric "$MA" 'dredmole_rooms{way="waiting"}' 1

# A wrong code of A's, asked of B: B sends it on, A refuses it and counts it.
wrong=A$(echo "$CODE" | cut -c2- | tr '23456789ABCDEFGHJKMNPQRSTUVWXYZ' '3456789ABCDEFGHJKMNPQRSTUVWXYZ2')
timeout 20 "$BIN" --headless --join "$wrong@127.0.0.1:$PB" --script "$WORK/join.txt" --out "$WORK/x" 2>"$WORK/wrong.err"
s=$?; [ "$s" = 6 ] || fail "wrong code status $s"
grep -q "no room with that code" "$WORK/wrong.err" || fail "no message for a wrong code"
expect_metric "$MA" 'dredmole_refusals_total{reason="wrong_code"}' 1
expect_metric "$MB" 'dredmole_refusals_total{reason="wrong_code"}' 0
expect_metric "$MB" dredmole_redirects_total 1

"$BIN" --headless --join "$CODE@127.0.0.1:$PB" --script "$WORK/join.txt" --out "$WORK/j" 2>"$WORK/join.err" & PIDS="$PIDS $!"
await_file "$WORK/j/late.txt" 60 || fail "the session did not reach its last snapshot"
grep -q "room $CODE, direct, round trip" "$WORK/join.err" || fail "the joiner names no direct way in room $CODE"
expect_metric "$MA" 'dredmole_rooms{way="direct"}' 1
expect_metric "$MA" dredmole_seats 2
expect_metric "$MB" dredmole_redirects_total 2
timeout 60 "$BIN" --headless --watch "$CODE@127.0.0.1:$PC" --script "$WORK/watch.txt" --out "$WORK/w" \
  2>"$WORK/watch.err" || fail "spectator status $?"
same_snapshots "$WORK/h" "menu play two late" "$WORK/j" "$WORK/w"

# Pages reach the servers over IPv6 as well as IPv4, where the machine has it.
if python3 -c "import socket; socket.create_connection(('::1', $PA), timeout=2).close()" 2>/dev/null; then
  echo "IPv6: pages reach the server at [::1]:$PA"
elif python3 -c "import socket; s = socket.socket(socket.AF_INET6); s.bind(('::1', 0))" 2>/dev/null; then
  fail "the server takes no IPv6 connection at [::1]:$PA"
else
  echo "IPv6: this machine has no ::1, not tried"
fi

# A room of a server that is down: the joiner is told where it went and that nothing answers there.
kill "$SERVER_C"; wait "$SERVER_C" 2>/dev/null
timeout 30 "$BIN" --headless --join "C234567@127.0.0.1:$PB" --script "$WORK/join.txt" --out "$WORK/x" 2>"$WORK/down.err"
s=$?; [ "$s" = 6 ] || fail "a joiner sent to a server that is down: status $s"
grep -q "the room's own server, 127.0.0.1:$PC, does not answer" "$WORK/down.err" || fail "no message for a server that is down"

grep -q "room 1 opened" "$WORK/server-a.err" || fail "server A did not log its room"
grep -q "refused 127.0.0.1: wrong_code" "$WORK/server-a.err" || fail "server A did not log the refusal"
for f in "$WORK"/server-*.err; do grep -q -e "$CODE" -e "$wrong" "$f" && fail "$f names a code"; done
echo "community: passed"
