#pragma once
#include <cstdint>

#include "game/state/program.h"
#include "game/state/round_state.h"

// A copy of everything the program keeps, with the round state of the match
// being played. It goes back into the Program it came from: the world's row
// pointers point into that program's PC and stay valid, and the round goes
// into the RoundState the running match owns.
struct ProgramState {
  RandomSource Rng;
  ShellState Shell;
  WorldMap World;
  WorldGenState Gen;
  DisplayState Display;
  uint8_t KeyDown[128] = {};
  bool KeyboardInstalled = false;
  FarPtr SavedKeyboardVector;
  MatchRecord Match;
  TankSpriteSet Tanks;
  bool HasRound = false;
  RoundState Round;
  bool AtFrameWait = false;
  uint32_t Frames = 0;
};

void SaveProgram(const Program& p, ProgramState& out);
// Only into a program that stands where the saved one stood: with a match
// running (its round state takes the saved one) exactly when the saved had one.
void RestoreProgram(Program& p, const ProgramState& in);
