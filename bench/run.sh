#!/bin/sh
# Every performance figure beside its target, in one go: builds the release
# version, runs the Google Benchmark cases (median of 5 repetitions), then
# measures the real window binary on a virtual display (measure_process.sh).
#
#   sh bench/run.sh              BUILD=build/mine sh bench/run.sh
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/release}
sh tools/ensure-packages.sh libbenchmark-dev xvfb xdotool
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DDREDMOLE_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target dredmole dredmole_bench dredmole_server_load >/dev/null

echo "benchmarks (CPU time, median of 5):"
"$BUILD/bench/dredmole_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=console --benchmark_color=false 2>/dev/null | awk '
  BEGIN {
    what["BM_GenerateWorld"] = "world generation";         target["BM_GenerateWorld"] = 5000
    what["BM_Frame"] = "one frame, tanks in their bases";   target["BM_Frame"] = 50
    what["BM_FrameBothFiring"] = "one frame, both firing";  target["BM_FrameBothFiring"] = 50
    what["BM_WorstFrameTankActions"] = "worst-case frame";  target["BM_WorstFrameTankActions"] = 50
    what["BM_RenderLowResScreen"] = "render 80 x 100 low-res to RGB"; target["BM_RenderLowResScreen"] = 300
    what["BM_RenderTextScreen"] = "render 80 x 25 text to RGB";       target["BM_RenderTextScreen"] = 300
    # 94.2 s of play at 5,000 times real time
    what["BM_ReplayFullMatch"] = "replay of a five-round match";   target["BM_ReplayFullMatch"] = 18840
    what["BM_StateFingerprint"] = "checkpoint (state fingerprint)";  target["BM_StateFingerprint"] = 1000
  }
  {
    name = $1
    if (name !~ /^BM_.*_median$/) next
    sub(/_median$/, "", name)
    us = $4
    if ($5 == "ns") us /= 1000
    else if ($5 == "ms") us *= 1000
    else if ($5 == "s") us *= 1000000
    label = (name in what) ? what[name] : name
    if (name in target)
      printf "  %-34s %9.1f us  target <= %g us  %s\n", label, us, target[name], us <= target[name] ? "ok" : "OVER"
    else
      printf "  %-34s %9.1f us\n", label, us
  }'
echo
sh bench/measure_process.sh "$BUILD/dredmole"
echo
echo "meeting server on loopback:"
sh bench/spectator_catchup.sh "$BUILD/dredmole"
"$BUILD/bench/dredmole_server_load" 1000 10 | sed 's/^/  /'
