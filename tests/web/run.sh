#!/bin/sh
# The web host in a real browser: builds the page (tools/web.sh --build) and
# runs web_test.js, which drives Debian's chromium with playwright-core and
# compares the canvas with the headless host's pictures of the same moments;
# a second build with nothing changed must make no compressed copy again.
# Usage: run.sh PATH/TO/dredmole PATH/TO/dredmole_faulty (the test build with faults planted)
# Exits 77 (skipped) where emcc or chromium cannot start.
set -u
cd "$(dirname "$0")/../.."
BIN="$1"; FAULTY="$2"
skip() { echo "SKIPPED: browser tests: $*"; exit 77; }
emcc --version >/dev/null 2>&1 || skip "emcc cannot start (sh tools/ensure-web.sh --tests installs it)"
CHROMIUM="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$CHROMIUM" ] || skip "no chromium (sh tools/ensure-web.sh --tests installs it)"
timeout 30 "$CHROMIUM" --headless --no-sandbox --disable-gpu --dump-dom about:blank >/dev/null 2>&1 ||
  skip "chromium cannot start here"
[ -d tests/web/node_modules/playwright-core ] || skip "no playwright-core (sh tools/ensure-web.sh --tests runs npm ci)"
if ! sh tools/web.sh --build >build/web-build.log 2>&1; then
  echo "FAIL: the web build"; cat build/web-build.log; exit 1
fi
# A build with nothing changed leaves the compressed copies as they are.
before=$(stat -c %Y.%y build/web/dredmole.wasm.br build/web/page.js.gz)
sh tools/web.sh --build >build/web-build.log 2>&1
[ "$(stat -c %Y.%y build/web/dredmole.wasm.br build/web/page.js.gz)" = "$before" ] ||
  { echo "FAIL: a build with nothing changed makes the compressed copies again"; exit 1; }
echo "ok: a build with nothing changed keeps the compressed copies"
exec node tests/web/web_test.js "$BIN" build/web "$CHROMIUM" "$FAULTY"
