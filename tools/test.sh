#!/bin/sh
# Sets up what is missing, builds everything and runs every test.
set -eu
cd "$(dirname "$0")/.."
sh tools/ensure-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
