#include <benchmark/benchmark.h>

#include <memory>

#include "generated_round.h"

#include "game/world/world_gen.h"
#include "game/display/low_res.h"
#include "game/display/views.h"
#include "support/headless_machine.h"
#include "game/round/match_setup.h"
#include "game/round/play_match.h"
#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "game/state/program.h"
#include "game/shell/startup.h"

namespace {

// A match on a generated world, ready for its first frame.
struct FrameRig : HeadlessMachine {
  RoundState Round;

  FrameRig() {
    Program& p = *Game;
    PrepareGeneratedRound(p, Round);
    DrawPanel(p);
  }

  // One frame's work; the tick has always just passed, so the frame does not wait.
  void Frame() {
    Round.LastTick = uint16_t(Machine->Mem.Word(Address::TickCount) - 1);
    Round.RoundOver = false;
    PlayFrame(*Game, Round);
  }
};

// Both tanks idle in their bases: two updates, two view copies, meters (target: under 50 us).
void BM_Frame(benchmark::State& state) {
  FrameRig rig;
  for (auto _ : state) rig.Frame();
}
BENCHMARK(BM_Frame);

// Both tanks holding fire: shots in flight, bursts of debris and sounds every frame.
void BM_FrameBothFiring(benchmark::State& state) {
  FrameRig rig;
  for (int player = 0; player < 2; ++player) rig.Game->Keyboard.KeyDown[KeyOf(Seat(player), Action::Fire).Make] = 1;
  for (int i = 0; i < 200; ++i) rig.Frame();  // let shots and debris fill the slots
  for (auto _ : state) rig.Frame();
  state.counters["bursts"] = rig.Round.BurstCount;
}
BENCHMARK(BM_FrameBothFiring);

}  // namespace
