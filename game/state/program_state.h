#pragma once
#include <cstdint>

#include "game/state/display_state.h"
#include "game/state/keyboard_state.h"
#include "game/state/match_record.h"
#include "game/state/program_phase.h"
#include "game/state/round_state.h"
#include "game/state/shell_state.h"
#include "game/state/sprites.h"
#include "game/state/world_gen_state.h"
#include "game/state/world_map.h"
#include "platform/random.h"

struct Program;

// Everything the program keeps for the whole run. A Program is this plus its
// PC and the round of the match being played, so a saved state copies this
// whole and nothing the program keeps can be left out. The world's row
// pointers point into the program's own PC: they stay valid because a saved
// state only goes back into the Program (and so the PC) it came from.
struct ProgramState {
  RandomSource Rng;
  ShellState Shell;
  WorldMap World;
  WorldGenState Gen;
  DisplayState Display;
  KeyboardState Keyboard;
  MatchRecord Match;
  TankSpriteSet Tanks;
  ProgramPhase Phase = ProgramPhase::Starting;
  // Set while a round's frame waits for its tick: the one place a host may
  // save or restore the whole state (see WaitForTick). Frames counts every
  // frame wait of the run, wrapping.
  bool AtFrameWait = false;
  uint32_t Frames = 0;
};

// A saved program: its state and the round of the match being played.
struct SavedProgram {
  ProgramState State;
  bool HasRound = false;
  RoundState Round;
};

void SaveProgram(const Program& p, SavedProgram& out);
// Only into the program the state came from, standing where it stood: with a
// match running (its round state takes the saved one) exactly when the saved had one.
void RestoreProgram(Program& p, const SavedProgram& in);
