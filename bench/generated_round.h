#pragma once
// A round ready for its first frame on a freshly generated world (fixed seed),
// with its bases drawn: what the frame and computer-player benchmarks run on.
#include "game/display/low_res.h"
#include "game/round/match_setup.h"
#include "game/round/tank_sprites.h"
#include "game/shell/startup.h"
#include "game/state/program.h"
#include "game/state/round_state.h"
#include "game/world/world_gen.h"

inline void PrepareGeneratedRound(Program& p, RoundState& round) {
  SeedRandom(p.Rng, 12345);
  BuildTankSprites(p);
  AllocateWorld(p);
  p.Shell.WorldGenPhase = -2;
  while (p.Shell.WorldGenPhase != -1) GenerateWorld(p);
  PrepareMatch(p, round);
  ResetRound(p, round);
  EnterLowRes(p);
  DrawBases(p, round);
}
