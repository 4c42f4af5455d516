#include <benchmark/benchmark.h>

#include <memory>

#include "generated_round.h"

#include "display/low_res.h"
#include "display/views.h"
#include "host/computer/blocked_index.h"
#include "host/computer/tank_brain.h"
#include "round/match_setup.h"
#include "round/tank_sprites.h"
#include "shell/startup.h"
#include "state/program.h"
#include "state/round_state.h"
#include "support/headless_machine.h"
#include "world/world_gen.h"

namespace {

// A generated world with its bases drawn, as the computer finds it between
// two frames at the start of a round, and a brain for GREEN on each level.
struct ComputerRig : HeadlessMachine {
  RoundState Round;
  std::unique_ptr<BlockedIndex> Blocked = std::make_unique<BlockedIndex>();
  std::unique_ptr<TankBrain> Brain = std::make_unique<TankBrain>();

  explicit ComputerRig(ComputerLevel level) {
    Program& p = *Game;
    PrepareGeneratedRound(p, Round);
    ResetBlockedIndex(*Blocked, p.Tanks.Sprites[1]);
    CountBlockedRows(*Blocked, p.World, WorldHeight);
    Brain->Level = level;
    StartMatch(*Brain);
    StartRound(*Brain, Round);
  }
};

// One frame's decision while a path across the world is being searched for:
// the search is started again whenever it ends, so every frame pays the level's
// full search budget (target: a few tens of microseconds).
void BM_ComputerDecision(benchmark::State& state) {
  ComputerRig rig(ComputerLevel(state.range(0)));
  const Program& p = *rig.Game;
  TankBrain& b = *rig.Brain;
  for (auto _ : state) {
    if (!b.Search.Running) b.PlannedAt = 0, b.Frame += 1000;
    b.LastProgress = b.Frame;  // the tank does not move here, which is not being stuck
    benchmark::DoNotOptimize(DecideKeys(b, p, rig.Round, *rig.Blocked));
  }
}
BENCHMARK(BM_ComputerDecision)->Arg(1)->Arg(2)->Arg(3)->ArgName("level");

// The share of the match's first frames that reads the world's rock (32 rows).
void BM_ComputerReadsRock(benchmark::State& state) {
  ComputerRig rig(ComputerLevel::Normal);
  for (auto _ : state) {
    rig.Blocked->RowsDone = 0;
    benchmark::DoNotOptimize(CountBlockedRows(*rig.Blocked, rig.Game->World, 32));
  }
}
BENCHMARK(BM_ComputerReadsRock);

}  // namespace
