#!/bin/sh
# The layer check passes on the tree, and fails on a small tree with each kind
# of violation planted: FILE includes HEADER (made to exist when it is ours).
# Usage: layers_test.sh SOURCE_ROOT
set -u
ROOT="$1"
CHECK="$ROOT/tools/check_layers.py"
python3 "$CHECK" "$ROOT" || { echo "FAIL: the tree breaks the layer rule"; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fails=0
# FILE|INCLUDE LINE|OUR HEADER TO MAKE (none for a system header)
while IFS='|' read -r file line made; do
  [ -n "$file" ] || continue
  rm -rf "$WORK/tree"; mkdir -p "$WORK/tree/$(dirname "$file")"
  [ "$made" = - ] || { mkdir -p "$WORK/tree/$(dirname "$made")"; : >"$WORK/tree/$made"; }
  printf '%s\n' "$line" >"$WORK/tree/$file"
  if out="$(python3 "$CHECK" "$WORK/tree")"; then
    echo "FAIL: $file with $line passed"; fails=1
  elif ! echo "$out" | grep -qF "layer rule: $file includes"; then
    echo "FAIL: no word of $file: $out"; fails=1
  fi
done <<'PLANTS'
game/round/x.cpp|#include "session/runner.h"|session/runner.h
game/x.h|#include "game/state/program.h"|game/state/program.h
game/x.h|#include "platform/pc.h"|platform/pc.h
game/x.h|#include <fstream>|-
game/display/x.cpp|#include "../../session/runner.h"|session/runner.h
game/round/x.h|#include "game/shell/menu.h"|game/shell/menu.h
game/world/x.cpp|#include "server/meet_core.h"|server/meet_core.h
platform/x.cpp|#include "game/state/program.h"|game/state/program.h
platform/x.cpp|#include "../game/state/program.h"|game/state/program.h
game/shell/x.h|#include <SDL.h>|-
game/round/x.cpp|#include <fstream>|-
platform/x.cpp|#include <thread>|-
session/x.cpp|#include "netplay/net_play.h"|netplay/net_play.h
session/x.cpp|#include <SDL_events.h>|-
ai/x.cpp|#include "frontends/start/build_session.h"|frontends/start/build_session.h
ai/x.cpp|#include <enet/enet.h>|-
netplay/x.cpp|#include "frontends/start/build_session.h"|frontends/start/build_session.h
netplay/x.cpp|#include "transport/enet/socket_hops.h"|transport/enet/socket_hops.h
netplay/x.cpp|#include <enet/enet.h>|-
transport/websocket/x.cpp|#include "frontends/web/web_page.h"|frontends/web/web_page.h
transport/websocket/x.cpp|#include <enet/enet.h>|-
frontends/web/x.cpp|#include <zlib.h>|-
frontends/headless/x.cpp|#include "frontends/sdl/sdl_host.h"|frontends/sdl/sdl_host.h
frontends/web/x.cpp|#include "../sdl/window.h"|frontends/sdl/window.h
frontends/sdl/x.cpp|#include "frontends/web/web_host.h"|frontends/web/web_host.h
server/x.cpp|#include "game/round/shots.h"|game/round/shots.h
server/x.cpp|#include "session/runner.h"|session/runner.h
meet/x.h|#include "server/meet_core.h"|server/meet_core.h
PLANTS
[ "$fails" = 0 ] && echo "layers: passed"
exit $fails
