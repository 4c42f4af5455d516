#!/bin/sh
# Builds the fuzzers with clang and runs each for SECONDS (default 60) on its corpus.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
sh tools/ensure-packages.sh clang libclang-rt-14-dev
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DDREDMOLE_FUZZ=ON -DDREDMOLE_BUILD_TESTS=OFF -DDREDMOLE_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target script_fuzz options_fuzz keyboard_fuzz packet_fuzz settings_fuzz replay_fuzz user_dirs_fuzz web_options_fuzz meet_fuzz enet_gate_fuzz lan_fuzz
for target in script options keyboard packet settings replay user_dirs web_options meet enet_gate lan; do
  mkdir -p "build/fuzz/corpus-$target"
  ./build/fuzz/fuzz/${target}_fuzz -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
    "build/fuzz/corpus-$target" "fuzz/corpus/$target"
done
