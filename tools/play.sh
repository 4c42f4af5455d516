#!/bin/sh
# Sets up what is missing, builds the release version and starts the game.
set -eu
cd "$(dirname "$0")/.."
sh tools/ensure-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target dredmole
exec ./build/release/dredmole "$@"
