#pragma once

#include "game/state/program_state.h"
#include "platform/pc.h"
#include "platform/random.h"

// The program: everything it keeps for the whole run (ProgramState, which a
// saved state holds), the PC it runs on and the round of the match being
// played. Owned by the entry point so that every test can build a fresh one
// on a fresh PC. A member added here is not saved; program state goes into
// ProgramState.
struct Program : ProgramState {
  explicit Program(Pc& machine) : pc(machine) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Pc& pc;
  // The round state of the match being played, for tools that watch a whole run.
  const RoundState* ActiveRound = nullptr;
};
// Its state and its two links, nothing more: a member added beside them would not be saved.
static_assert(sizeof(Program) == sizeof(ProgramState) + sizeof(Pc*) + sizeof(const RoundState*));

// Random (n) of the program's one random source: 0..n-1.
inline int16_t Random(Program& p, int16_t n) { return Random(p.Rng, n); }
