#!/bin/sh
# The layer check passes on the tree, and fails on a copy with each kind of
# violation planted. Usage: layers_test.sh SOURCE_ROOT
set -u
ROOT="$1"
CHECK="$ROOT/tools/check_layers.sh"
sh "$CHECK" "$ROOT" || { echo "FAIL: the tree breaks the layer rule"; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
for plant in "round/x.cpp:host/runner.h" "shell/x.h:SDL.h" "platform/x.cpp:state/program.h" \
             "host/headless/x.cpp:host/sdl/sdl_host.h" "host/web/x.cpp:host/sdl/window.h" \
             "host/x.cpp:SDL_events.h" "host/computer/x.h:host/web/web_host.h" "server/x.cpp:round/shots.h"; do
  file="${plant%%:*}"; header="${plant#*:}"
  rm -rf "$WORK/tree"; mkdir -p "$WORK/tree/tools" "$WORK/tree/$(dirname "$file")"
  cp "$CHECK" "$WORK/tree/tools/"
  printf '#include "%s"\n' "$header" >"$WORK/tree/$file"
  out="$(sh "$WORK/tree/tools/check_layers.sh" "$WORK/tree")" && { echo "FAIL: $file including $header passed"; exit 1; }
  echo "$out" | grep -qF "$file includes $header" || { echo "FAIL: no word of $file: $out"; exit 1; }
done
echo "layers: passed"
