#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "generated_round.h"

#include "display/low_res.h"
#include "display/views.h"
#include "host/computer/blocked_index.h"
#include "host/computer/tank_brain.h"
#include "round/match_setup.h"
#include "round/play_match.h"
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

  // One frame with GREEN's keys as decided; the tick has just passed, so it does not wait.
  void Play(uint8_t keys) {
    Program& p = *Game;
    const uint16_t codes[5] = {KeyBindings.Fire[1], KeyBindings.Up[1], KeyBindings.Down[1], KeyBindings.Right[1],
                               KeyBindings.Left[1]};
    for (int k = 0; k < 5; ++k) p.Keyboard.KeyDown[codes[k]] = uint8_t((keys >> k) & 1);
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
    if (!b.Search.Running) b.PlannedAt = 0, b.Frame += 1000;
    b.LastProgress = b.Frame;  // the tank does not move here, which is not being stuck
    benchmark::DoNotOptimize(DecideKeys(b, p, rig.Round, *rig.Blocked));
  }
}
BENCHMARK(BM_ComputerDecision)->Arg(1)->Arg(2)->Arg(3)->ArgName("level");

// Every frame's decision of a computer through a whole round on the
// generated world, against an idle tank: the 99th percentile and the worst
// frame (targets 50 us and 200 us), with the round played as the game does.
void BM_ComputerDecisionFrames(benchmark::State& state) {
  std::vector<double> micros;
  for (auto _ : state) {
    ComputerRig rig(ComputerLevel(state.range(0)));
    Program& p = *rig.Game;
    micros.clear();
    for (int frame = 0; frame < 3000 && p.Match.Alive[1] && p.Match.Alive[2]; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      const uint8_t keys = DecideKeys(*rig.Brain, p, rig.Round, *rig.Blocked);
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      rig.Play(keys);
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p99_us"] = micros.empty() ? 0 : micros[micros.size() * 99 / 100];
  state.counters["worst_us"] = micros.empty() ? 0 : micros.back();
  state.counters["frames"] = double(micros.size());
}
BENCHMARK(BM_ComputerDecisionFrames)->Arg(1)->Arg(2)->Arg(3)->ArgName("level")->Iterations(1)->Unit(benchmark::kMillisecond);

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
