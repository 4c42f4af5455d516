// A saved state of a round in play: its size, and what a save and a restore cost.
#include <benchmark/benchmark.h>

#include "bench/generated_round.h"
#include "session/saved_state.h"
#include "support/headless_machine.h"

namespace {

// A generated round standing at a frame wait, as the runner sees it there.
struct RoundAtFrameWait {
  HeadlessMachine M;
  RoundState Round;
  SavedState State;
  RoundAtFrameWait() {
    PrepareGeneratedRound(*M.Game, Round);
    M.Game->ActiveRound = &Round;
    M.Game->AtFrameWait = true;
    M.Host->Game = M.Game.get();
  }
};

void BM_SaveState(benchmark::State& state) {
  RoundAtFrameWait r;
  for (auto _ : state) benchmark::DoNotOptimize(SaveState(*r.M.Host, *r.M.Machine, r.State));
  state.counters["bytes"] = SavedStateBytes;
  state.SetBytesProcessed(int64_t(state.iterations()) * SavedStateBytes);
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

void BM_RestoreState(benchmark::State& state) {
  RoundAtFrameWait r;
  SaveState(*r.M.Host, *r.M.Machine, r.State);
  for (auto _ : state) benchmark::DoNotOptimize(RestoreState(*r.M.Host, *r.M.Machine, r.State));
  state.counters["bytes"] = SavedStateBytes;
  state.SetBytesProcessed(int64_t(state.iterations()) * SavedStateBytes);
}
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMicrosecond);

}  // namespace
