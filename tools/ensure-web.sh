#!/bin/sh
# Installs what the web build and its browser tests need, if missing: Debian's
# emscripten and chromium, Node.js with npm, and the test's npm packages as
# the lockfile pins them (playwright-core, which drives that chromium; no
# browser is downloaded).
set -eu
cd "$(dirname "$0")/.."
# Node.js from elsewhere may bring its own npm, which Debian's npm package would conflict with.
npm=""
command -v npm >/dev/null 2>&1 || npm="nodejs npm"
sh tools/ensure-packages.sh emscripten chromium $npm
if [ ! -d tests/web/node_modules/playwright-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
