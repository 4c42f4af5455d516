#pragma once
// A round ready for its first frame on a freshly generated world (fixed seed),
// with its bases drawn: what the frame and computer-player benchmarks run on.
#include "display/low_res.h"
#include "round/match_setup.h"
#include "round/tank_sprites.h"
#include "shell/startup.h"
#include "state/program.h"
#include "state/round_state.h"
#include "world/world_gen.h"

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
