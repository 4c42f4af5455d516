#!/bin/sh
# The web host in a real browser: builds the page (tools/web.sh --build) and
# runs web_test.js, which drives Debian's chromium with playwright-core and
# compares the canvas with the headless host's pictures of the same moments.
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
exec node tests/web/web_test.js "$BIN" build/web "$CHROMIUM" "$FAULTY"
