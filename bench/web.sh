#!/bin/sh
# The web page's figures beside their targets: the size of the .wasm and .js,
# the time to the first picture, and the CPU of headless chromium's renderer
# process (and with the GPU process) in the menu and in a real match (the
# computer drives both tanks), beside the browser's floor for the same
# pictures without the program and with no sound (bench/web_measure.js);
# muted, and with sound through each of the page's two ways of playing it.
# Builds the page first.
#
#   sh bench/web.sh [SECONDS]       (the measuring span, default 10)
set -eu
cd "$(dirname "$0")/.."
sh tools/web.sh --build >/dev/null
cp bench/web_floor.html build/web/web_floor.html
CHROMIUM="$(command -v chromium || command -v chromium-browser)"
bytes=$(($(stat -c %s build/web/dredmole.wasm) + $(stat -c %s build/web/dredmole.js)))
brotli=$(($(stat -c %s build/web/dredmole.wasm.br) + $(stat -c %s build/web/dredmole.js.br)))
echo "web page (headless chromium, software rendering):"
awk -v b="$bytes" -v r="$brotli" 'BEGIN { printf "  %-28s %d KiB (as Brotli %d KiB)  target <= 1024 KiB  %s\n", ".wasm + .js", b / 1024, r / 1024, b <= 1048576 ? "ok" : "OVER" }'
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The project's own server, which sends the Brotli copies as a browser meets them.
python3 tools/web_serve.py "$PORT" build/web >/dev/null 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; rm -f build/web/web_floor.html' EXIT
sleep 0.5
MATCH="computer=blue&computer=green"
echo " muted:"
node bench/web_measure.js "http://127.0.0.1:$PORT/index.html?mute=1&$MATCH" "$CHROMIUM" "${1:-10}"
echo " with sound through an AudioWorklet (Web Audio starts at the first key):"
node bench/web_measure.js "http://127.0.0.1:$PORT/index.html?audio=worklet&$MATCH" "$CHROMIUM" "${1:-10}"
echo " with sound through a ScriptProcessorNode:"
node bench/web_measure.js "http://127.0.0.1:$PORT/index.html?audio=node&$MATCH" "$CHROMIUM" "${1:-10}"
