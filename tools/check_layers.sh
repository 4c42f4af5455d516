#!/bin/sh
# The layer rule, checked on the includes: each layer includes only from its
# own and the ones below it, and no host includes another host.
#   game (state shell display world round input) -> platform; never host/, SDL or OS headers
#   platform -> nothing of ours above it; never SDL or OS headers
#   host/headless, host/computer, host/replay, host/settings, host/net and host/*.{h,cpp}
#     never include a front end (host/sdl, host/web) nor SDL
#   host/sdl never includes host/web, and host/web never host/sdl
#   server (the meeting server) includes nothing of the game, the PC or the hosts
# Usage: check_layers.sh [SOURCE_ROOT]; prints each violation, exits 1 if any.
set -u
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$ROOT" || exit 2
found=0
say() { echo "layer rule: $1 includes $2 ($3)"; found=1; }

# `forbidden DIRS PATTERN WHY`: no file under DIRS includes a header matching PATTERN.
forbidden() {
  dirs="$1"; pattern="$2"; why="$3"
  for d in $dirs; do
    [ -e "$d" ] || continue
    grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" $d 2>/dev/null |
      while IFS= read -r hit; do
        file="${hit%%:*}"; rest="${hit#*:}"; rest="${rest#*:}"
        echo "$file|$(echo "$rest" | sed -E 's/.*include[[:space:]]*[<"]([^>"]*).*/\1/')|$why"
      done
  done
}

GAME="state shell display world round input"
OS='SDL|unistd\.h|sys/|windows\.h|emscripten|enet/|X11/|alsa/|pthread\.h|libwebsockets'
{
  forbidden "$GAME" "host/" "the game never reaches a host"
  forbidden "$GAME platform" "$OS" "only hosts touch SDL and the OS"
  forbidden "platform" "(state|shell|display|world|round|input|host)/" "the platform never reaches the game or a host"
  for d in host/headless host/computer host/replay host/settings host/net; do
    forbidden "$d" "host/(sdl|web)/|SDL" "$d is no front end's"
  done
    # The shared host files at the top of host/.
  for f in host/*.h host/*.cpp; do
    # The entry point (and the program's body behind it) is where a front end is chosen.
    [ -e "$f" ] && [ "$f" != host/main.cpp ] && [ "$f" != host/run_program.cpp ] || continue
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](host/(sdl|web)/|SDL)' "$f" |
      sed -E "s|^[0-9]+:.*include[[:space:]]*[<\"]([^>\"]*).*|$f\|\1\|shared host code is no front end's|"
  done
  forbidden "host/sdl" "host/web/" "one front end never includes another"
  forbidden "host/web" "host/sdl/|SDL" "one front end never includes another"
  forbidden "server" "(state|shell|display|world|round|input|platform|host)/|SDL" "the meeting server runs no game"
} >"${TMPDIR:-/tmp}/layers.$$"
while IFS='|' read -r file header why; do
  [ -n "$file" ] && say "$file" "$header" "$why"
done <"${TMPDIR:-/tmp}/layers.$$"
[ -s "${TMPDIR:-/tmp}/layers.$$" ] && found=1
rm -f "${TMPDIR:-/tmp}/layers.$$"
exit $found
