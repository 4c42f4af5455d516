#include <benchmark/benchmark.h>

#include <memory>

#include "support/headless_machine.h"
#include "game/state/program.h"
#include "game/shell/startup.h"
#include "game/world/world_gen.h"

// A whole world from request to complete, no key arriving (target: under 5 ms).
static void BM_GenerateWorld(benchmark::State& state) {
  HeadlessMachine machine;
  Program& p = *machine.Game;
  AllocateWorld(p);
  uint32_t seed = 1;
  for (auto _ : state) {
    SeedRandom(p.Rng, seed++);
    p.Shell.WorldGenPhase = -2;
    GenerateWorld(p);
    benchmark::DoNotOptimize(p.World.Block[262143]);
  }
}
BENCHMARK(BM_GenerateWorld)->Unit(benchmark::kMillisecond);
