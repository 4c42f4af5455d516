#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "generated_round.h"

#include "game/display/low_res.h"
#include "game/display/views.h"
#include "ai/blocked_index.h"
#include "ai/tank_brain.h"
#include "game/round/match_setup.h"
#include "game/round/play_match.h"
#include "game/round/tank_sprites.h"
#include "game/shell/startup.h"
#include "game/state/program.h"
#include "game/state/round_state.h"
#include "support/headless_machine.h"
#include "game/world/world_gen.h"

namespace {

// A generated world with its bases drawn, as the computer finds it between
// two frames at the start of a round, and a brain for each tank on one level
// (BLUE's plays only in a duel).
struct ComputerRig : HeadlessMachine {
  RoundState Round;
  std::unique_ptr<BlockedIndex> Blocked[2] = {std::make_unique<BlockedIndex>(), std::make_unique<BlockedIndex>()};
  std::unique_ptr<TankBrain> Brains[2] = {std::make_unique<TankBrain>(), std::make_unique<TankBrain>()};
  TankBrain* Brain = Brains[1].get();  // GREEN's

  explicit ComputerRig(ComputerLevel level) {
    Program& p = *Game;
    PrepareGeneratedRound(p, Round);
    for (int i = 0; i < 2; ++i) {
      ResetBlockedIndex(*Blocked[i], p.Tanks.Sprites[i]);
      CountBlockedRows(*Blocked[i], p.World, WorldHeight);
      Brains[i]->Player = int16_t(i + 1);
      Brains[i]->Level = level;
      StartMatch(*Brains[i]);
      StartRound(*Brains[i], Round);
    }
  }

  // One frame with each tank's keys as decided; the tick has just passed, so it does not wait.
  void Play(const uint8_t (&keys)[2]) {
    Program& p = *Game;
    for (int i = 0; i < 2; ++i)
      for (int a = 0; a < TankActions; ++a)
        p.Keyboard.KeyDown[KeyOf(Seat(i), Action(a)).Make] = uint8_t((keys[i] & ActionBit(Action(a))) != 0);
    Round.LastTick = uint16_t(Machine->Mem.Word(Address::TickCount) - 1);
    Round.RoundOver = false;
    PlayFrame(p, Round);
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
    if (!b.Act.Search.Running) b.Act.PlannedAt = 0, b.Frame += 1000;
    b.Act.LastProgress = b.Act.AnchorAt = b.Frame;  // the tank does not move here, which is not being stuck
    benchmark::DoNotOptimize(DecideKeys(b, p, rig.Round, *rig.Blocked[1]));
  }
}
BENCHMARK(BM_ComputerDecision)->Arg(1)->Arg(2)->Arg(3)->ArgName("level");

// Every frame's decision of a computer through a whole round on the
// generated world, against an idle tank (duel 0) or against a computer of the
// same level (duel 1: both tanks digging, travelling and firing, both timed):
// the 99th percentile and the worst frame (targets 50 us and 200 us), with
// the round played as the game does.
void BM_ComputerDecisionFrames(benchmark::State& state) {
  const int brains = state.range(1) ? 2 : 1;
  std::vector<double> micros;
  for (auto _ : state) {
    ComputerRig rig(ComputerLevel(state.range(0)));
    Program& p = *rig.Game;
    micros.clear();
    for (int frame = 0; frame < 3000 && p.Match.Alive[1] && p.Match.Alive[2]; ++frame) {
      uint8_t keys[2] = {0, 0};
      for (int i = 2 - brains; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        keys[i] = DecideKeys(*rig.Brains[i], p, rig.Round, *rig.Blocked[i]);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      }
      rig.Play(keys);
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p99_us"] = micros.empty() ? 0 : micros[micros.size() * 99 / 100];
  state.counters["worst_us"] = micros.empty() ? 0 : micros.back();
  state.counters["decisions"] = double(micros.size());
}
BENCHMARK(BM_ComputerDecisionFrames)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"level", "duel"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The share of the match's first frames that reads the world's rock (32 rows).
void BM_ComputerReadsRock(benchmark::State& state) {
  ComputerRig rig(ComputerLevel::Normal);
  for (auto _ : state) {
    rig.Blocked[1]->RowsDone = 0;
    benchmark::DoNotOptimize(CountBlockedRows(*rig.Blocked[1], rig.Game->World, 32));
  }
}
BENCHMARK(BM_ComputerReadsRock);

}  // namespace
