#!/bin/sh
# How fast the window plays a replay at each speed: on a virtual display, the
# replay of the five-round match starts at 1x, + or - is typed at once to
# reach the speed, and the wall time to its end gives the rate it played at
# (the first second, before the keys, is taken off at 1x). Prints each speed
# beside its rate; every one should be within 5 %.
#
#   sh bench/replay_speed.sh [BINARY] [SPEEDS]   (default build/release/dredmole, "2 4 8 16")
set -eu
cd "$(dirname "$0")/.."
BINARY=${1:-build/release/dredmole}
SPEEDS=${2:-2 4 8 16}
REPLAY=tests/replays/full_match.dmr
sh tools/ensure-packages.sh xvfb xdotool >/dev/null
WORK=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
i=0
while [ ! -s "$WORK/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
export DISPLAY=":$(cat "$WORK/display")"
length=$("$BINARY" --replay-info "$REPLAY" | sed -n 's/.*ticks (\([0-9.]*\) s).*/\1/p')
for speed in $SPEEDS; do
  # Doublings from 1x: log2 of the speed.
  keys=0 s=1
  while [ "$s" -lt "$speed" ]; do s=$((s * 2)); keys=$((keys + 1)); done
  SDL_AUDIODRIVER=dummy "$BINARY" --replay "$REPLAY" >/dev/null 2>&1 &
  GAME=$!
  sleep 1
  window=$(xdotool search --sync --name DREDMOLE | head -1)
  start=$(date +%s.%N)
  k=0
  while [ $k -lt $keys ]; do xdotool key --window "$window" plus; k=$((k + 1)); done
  wait $GAME
  end=$(date +%s.%N)
  echo "$speed $length $start $end" | awk '{ rate = ($2 - 1) / ($4 - $3);
    printf "  %2dx: %5.2f s of the %.1f s replay, played at %5.2fx (%+.1f %%)\n", $1, $4 - $3, $2, rate, 100 * (rate / $1 - 1) }'
done
