#!/bin/sh
# The page's CPU played by touch on an emulated tablet, two players both
# moving, with the CPU throttled 4 times (a mid-range phone) and, beside it,
# not throttled (bench/web_touch_measure.js). Builds the page first.
#
#   sh bench/web_touch.sh [SECONDS]       (each measuring span, default 60)
set -eu
cd "$(dirname "$0")/.."
sh tools/web.sh --build >/dev/null
CHROMIUM="$(command -v chromium || command -v chromium-browser)"
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 tools/web_serve.py "$PORT" build/web >/dev/null 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null' EXIT
sleep 0.5
echo "web page by touch (headless chromium, software rendering, muted):"
for rate in 4 1; do
  node bench/web_touch_measure.js "http://127.0.0.1:$PORT/index.html?mute=1" "$CHROMIUM" "${1:-60}" "$rate"
done
