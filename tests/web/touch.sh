#!/bin/sh
# The page's touch controls in chromium with mobile emulation (touch_test.js):
# builds the page (tools/web.sh --build) first.
# Usage: touch.sh PATH/TO/dredmole
# Exits 77 (skipped) where emcc or chromium are missing.
set -u
cd "$(dirname "$0")/../.."
BIN="$1"
skip() { echo "SKIPPED: touch tests: $*"; exit 77; }
emcc --version >/dev/null 2>&1 || skip "emcc cannot start (sh tools/ensure-web.sh --tests installs it)"
CHROMIUM="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$CHROMIUM" ] || skip "no chromium (sh tools/ensure-web.sh --tests installs it)"
timeout 30 "$CHROMIUM" --headless --no-sandbox --disable-gpu --dump-dom about:blank >/dev/null 2>&1 ||
  skip "chromium cannot start here"
[ -d tests/web/node_modules/playwright-core ] || skip "no playwright-core (sh tools/ensure-web.sh --tests runs npm ci)"
mkdir -p build
if ! sh tools/web.sh --build >build/web-touch-build.log 2>&1; then
  echo "FAIL: the web build"; cat build/web-touch-build.log; exit 1
fi
exec node tests/web/touch_test.js "$BIN" build/web "$CHROMIUM"
