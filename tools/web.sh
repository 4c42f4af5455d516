#!/bin/sh
# Builds the game for web browsers into build/web (index.html, page.js,
# page.css, sound_worklet.js, dredmole.js, dredmole.wasm, the offline copy's
# sw.js and the app manifest, each with .gz and .br copies: static files for
# any web server) and serves it on 127.0.0.1 (tools/web_serve.py, which sends
# a file's .br or .gz copy to a browser that takes it). Installs what is
# missing first; needs no npm.
#
#   sh tools/web.sh [PORT]       build, then serve (default port 8000, or a free one if it is taken)
#   sh tools/web.sh --build      build only
set -eu
cd "$(dirname "$0")/.."
sh tools/ensure-web.sh
# Debian's emscripten runs its JavaScript optimizer on Node.js with Debian's
# node modules (acorn), also when node itself comes from elsewhere.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
mkdir -p build
if ! emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DDREDMOLE_WEB_OUT="$PWD/build/web" \
    >build/web-configure.log 2>&1; then
  cat build/web-configure.log >&2
  exit 1
fi
cmake --build build/web-build -j"$(nproc)"
[ "${1:-}" = "--build" ] && exit 0
exec python3 tools/web_serve.py "${1:-}" build/web
