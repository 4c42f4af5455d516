#!/bin/sh
# tools/web_serve.py on 127.0.0.1: with its default port taken it serves on a
# free one and prints that address; it serves a file's .br or .gz copy where
# the browser takes that coding; a port asked for that is taken is one line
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

# The compressed copies by Accept-Encoding (here marked copies, not real ones):
# Brotli first, gzip next, the plain file where neither is taken or a copy is
# older than its file.
printf 'brotli copy' >"$WORK/index.html.br"
printf 'gzip copy' >"$WORK/index.html.gz"
printf 'plain' >"$WORK/stale.js"; printf 'stale' >"$WORK/stale.js.br"; touch -d '2000-01-01' "$WORK/stale.js.br"
python3 - "$URL" <<'PY' || fail "compressed copies"
import sys, urllib.request
cases = [  # file, Accept-Encoding, body, Content-Encoding
    ("index.html", "gzip, deflate, br", b"brotli copy", "br"),
    ("index.html", "gzip", b"gzip copy", "gzip"),
    ("index.html", "br;q=0, gzip;q=0.5", b"gzip copy", "gzip"),
    ("index.html", None, b"hello\n", None),
    ("", "br", b"brotli copy", "br"),
    ("stale.js", "br", b"plain", None),
]
bad = 0
for name, accept, body, coding in cases:
    request = urllib.request.Request(sys.argv[1] + name, headers={"Accept-Encoding": accept} if accept else {})
    with urllib.request.urlopen(request, timeout=5) as r:
        got = (r.read(), r.headers.get("Content-Encoding"), r.headers.get("Content-Type"), r.headers.get("Vary"))
    want_type = "text/javascript" if name.endswith(".js") else "text/html"
    if got[:2] != (body, coding) or got[2] != want_type or got[3] != "Accept-Encoding":
        print(f"FAIL: /{name} with Accept-Encoding {accept}: {got}")
        bad += 1
    else:
        print(f"ok: /{name} with Accept-Encoding {accept}: {coding or 'plain'}")
sys.exit(bad)
PY

python3 "$TOOL" "$TAKEN" "$WORK" >"$WORK/asked" 2>&1
status=$?
[ $status -eq 1 ] && grep -q "cannot serve on 127.0.0.1:$TAKEN" "$WORK/asked" && ! grep -q Traceback "$WORK/asked" ||
  fail "asked-for port taken: status $status: $(cat "$WORK/asked")"
echo "ok: a taken port asked for: $(cat "$WORK/asked")"
echo "3 passed, 0 failed"
