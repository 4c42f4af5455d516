#!/bin/sh
# Installs what the web build needs, if missing: Debian's emscripten, Node.js
# (which runs emscripten's tools), gzip and brotli (the compressed copies).
#   sh tools/ensure-web.sh           the build
#   sh tools/ensure-web.sh --tests   also the browser tests: Debian's chromium,
#                                    npm and the test's npm packages as the
#                                    lockfile pins them (playwright-core, which
#                                    drives that chromium; no browser is downloaded)
set -eu
cd "$(dirname "$0")/.."
node=""
command -v node >/dev/null 2>&1 || node="nodejs"
sh tools/ensure-packages.sh emscripten gzip brotli $node
[ "${1:-}" = "--tests" ] || exit 0
# Node.js from elsewhere may bring its own npm, which Debian's npm package would conflict with.
npm=""
command -v npm >/dev/null 2>&1 || npm="npm"
sh tools/ensure-packages.sh chromium xvfb xdotool $npm
if [ ! -d tests/web/node_modules/playwright-core ] || [ tests/web/package-lock.json -nt tests/web/node_modules ]; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
