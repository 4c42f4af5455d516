#!/bin/sh
# The page's keys in a headful chromium on Xvfb with real X key events
# (keys_test.js): builds the page (tools/web.sh --build) first.
# Exits 77 (skipped) where emcc, chromium, Xvfb or xdotool are missing.
set -u
cd "$(dirname "$0")/../.."
skip() { echo "SKIPPED: headful key test: $*"; exit 77; }
emcc --version >/dev/null 2>&1 || skip "emcc cannot start (sh tools/ensure-web.sh --tests installs it)"
CHROMIUM="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$CHROMIUM" ] || skip "no chromium (sh tools/ensure-web.sh --tests installs it)"
command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb (sh tools/ensure-web.sh --tests installs it)"
command -v xdotool >/dev/null 2>&1 || skip "no xdotool (sh tools/ensure-web.sh --tests installs it)"
[ -d tests/web/node_modules/playwright-core ] || skip "no playwright-core (sh tools/ensure-web.sh --tests runs npm ci)"
mkdir -p build
if ! sh tools/web.sh --build >build/web-keys-build.log 2>&1; then
  echo "FAIL: the web build"; cat build/web-keys-build.log; exit 1
fi
cd tests/web && exec node keys_test.js ../../build/web "$CHROMIUM"
