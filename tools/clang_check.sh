#!/bin/sh
# The same sessions under the other compiler: builds with clang and checks
# that the replay corpus, record-then-replay and the soak's pinned hash come
# out exactly as with GCC (no floating point or unspecified order in play).
set -eu
cd "$(dirname "$0")/.."
sh tools/ensure-packages.sh clang libgtest-dev libgmock-dev
cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DDREDMOLE_BUILD_TESTS=ON -DDREDMOLE_BUILD_BENCH=OFF >/dev/null
cmake --build build/clang -j"$(nproc)" --target dredmole dredmole_tests
ctest --test-dir build/clang -j"$(nproc)" --output-on-failure -R '^(Replay\.|Replays\.|WindowRecording\.|Soak\.)'
