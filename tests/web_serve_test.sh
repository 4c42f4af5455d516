#!/bin/sh
# tools/web_serve.py on 127.0.0.1: with its default port taken it serves on a
# free one and prints that address; a port asked for that is taken is one line
# and status 1, never a traceback. Usage: web_serve_test.sh SOURCE_DIR
set -u
TOOL="$1/tools/web_serve.py"
WORK=$(mktemp -d)
fail() { echo "FAIL: $*"; exit 1; }
echo hello >"$WORK/index.html"
# A listener holding a port, which it prints.
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(); print(s.getsockname()[1], flush=True); time.sleep(60)' \
  >"$WORK/taken" &
HOLDER=$!
SERVER=""
trap 'kill $HOLDER $SERVER 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do [ -s "$WORK/taken" ] && break; sleep 0.1; done
TAKEN=$(cat "$WORK/taken")
[ -n "$TAKEN" ] || fail "no port to take"

DREDMOLE_WEB_PORT="$TAKEN" python3 -u "$TOOL" "" "$WORK" >"$WORK/out" 2>&1 &
SERVER=$!
for _ in $(seq 50); do grep -q "http://" "$WORK/out" && break; sleep 0.1; done
URL=$(grep -o 'http://127.0.0.1:[0-9]*/' "$WORK/out")
[ -n "$URL" ] || fail "no address printed: $(cat "$WORK/out")"
[ "$URL" != "http://127.0.0.1:$TAKEN/" ] || fail "printed the taken port"
python3 -c 'import sys, urllib.request; sys.exit(urllib.request.urlopen(sys.argv[1], timeout=5).read() != b"hello\n")' \
  "$URL" || fail "$URL does not serve"
! grep -q Traceback "$WORK/out" || fail "a traceback: $(cat "$WORK/out")"
echo "ok: default port taken: serves on $URL"

python3 "$TOOL" "$TAKEN" "$WORK" >"$WORK/asked" 2>&1
status=$?
[ $status -eq 1 ] && grep -q "cannot serve on 127.0.0.1:$TAKEN" "$WORK/asked" && ! grep -q Traceback "$WORK/asked" ||
  fail "asked-for port taken: status $status: $(cat "$WORK/asked")"
echo "ok: a taken port asked for: $(cat "$WORK/asked")"
echo "2 passed, 0 failed"
