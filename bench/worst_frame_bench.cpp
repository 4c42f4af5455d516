#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "game/world/world_gen.h"
#include "support/headless_machine.h"
#include "platform/pc.h"
#include "game/round/debris.h"
#include "game/state/round_state.h"
#include "game/round/shots.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "game/state/program.h"
#include "game/shell/startup.h"

// The tank-action work of the busiest possible frame (target: under 50 us):
// both tanks moving with fire held, twelve shots in flight and 30 bursts of
// 40 particles, all in open space so that nothing stops early.
static void BM_WorstFrameTankActions(benchmark::State& state) {
  HeadlessMachine machine;
  Program* const p = machine.Game.get();
  AllocateWorld(*p);
  BuildTankSprites(*p);
  for (int16_t y = 0; y < WorldHeight; ++y) std::memset(WorldRow(p->World, y), 0x77, WorldRowBytes);
  for (int16_t y = 16; y < WorldHeight - 16; ++y) std::memset(WorldRow(p->World, y) + 8, 0, WorldRowBytes - 16);
  SeedRandom(p->Rng, 5);

  auto start = std::make_unique<RoundState>();
  for (int16_t i = 1; i <= 2; ++i) {
    Tank& t = start->Tanks[i];
    t.X = int16_t(300 * i), t.Y = 250, t.Direction = 6;  // turning to up-right in every update
    t.Energy = t.Shield = FullEnergy;
    t.BaseX = int16_t(i == 1 ? 40 : 980), t.BaseY = 470;
    t.DirectionHeld = true;
    t.DigPause = 0;
    for (int s = 1; s <= ShotSlots; ++s) start->Shots[i][s] = Shot{int16_t(200 + 100 * s), int16_t(50 + 50 * i), 4};
    p->Match.Alive[i] = true;
  }
  for (int b = 1; b <= BurstSlots; ++b) SpawnDebrisBurst(*p, *start, int16_t(32 * b), 400, 30000, ParticlesPerBurst);
  for (int i = 0; i < 2; ++i)
    for (Action a : {Action::Fire, Action::Up, Action::Right}) p->Keyboard.KeyDown[KeyOf(Seat(i), a).Make] = 1;

  auto r = std::make_unique<RoundState>();
  *r = *start;
  UpdateTank(*p, *r, 1);
  UpdateTank(*p, *r, 2);
  MoveShots(*p, *r);
  bool busiest = r->BurstCount == BurstSlots && r->Tanks[1].X == 301 && r->Tanks[2].Y == 249;
  for (int s = 1; s <= ShotSlots; ++s) busiest = busiest && r->Shots[1][s].X != -1 && r->Shots[2][s].X != -1;
  if (!busiest) state.SkipWithError("the frame is not the busiest one");

  for (auto _ : state) {
    *r = *start;  // the same frame each time; the copy is a small part of the cost
    UpdateTank(*p, *r, 1);
    UpdateTank(*p, *r, 2);
    MoveShots(*p, *r);
    DrawShots(*p, *r);
    EraseShots(*p, *r);
    UpdateDebris(*p, *r);
    benchmark::DoNotOptimize(r->Bursts[BurstSlots].Particles[1].X);
  }
}
BENCHMARK(BM_WorstFrameTankActions)->Unit(benchmark::kMicrosecond);
