#pragma once

#include "game/state/display_state.h"
#include "game/state/keyboard_state.h"
#include "platform/pc.h"
#include "platform/random.h"
#include "game/state/match_record.h"
#include "game/state/program_phase.h"
#include "game/state/sprites.h"
#include "game/state/shell_state.h"
#include "game/state/world_gen_state.h"
#include "game/state/world_map.h"

// Everything the program keeps for the whole run, owned by the entry point so
// that every test can build a fresh one on a fresh PC.
struct Program {
  explicit Program(Pc& machine) : pc(machine) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Pc& pc;
  RandomSource Rng;
  ShellState Shell;
  WorldMap World;
  WorldGenState Gen;
  DisplayState Display;
  KeyboardState Keyboard;
  MatchRecord Match;
  TankSpriteSet Tanks;
  ProgramPhase Phase = ProgramPhase::Starting;
  // The round state of the match being played, for tools that watch a whole run.
  const struct RoundState* ActiveRound = nullptr;
  // Set while a round's frame waits for its tick: the one place a host may
  // save or restore the whole state (see WaitForTick). Frames counts every
  // frame wait of the run, wrapping.
  bool AtFrameWait = false;
  uint32_t Frames = 0;
};

// Random (n) of the program's one random source: 0..n-1.
inline int16_t Random(Program& p, int16_t n) { return Random(p.Rng, n); }
