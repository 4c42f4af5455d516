#pragma once
#include <cstdint>

#include "game/state/round_state.h"

struct Program;

// A few frames of the duel played out on a copy of what the computer knows:
// both tanks and the shots in flight, turned, stepped and fired by the
// round's own rules, against the world as it stands between frames (dirt is
// not dug in the copy: a tank meeting it stays where it is).
struct DuelTank {
  int16_t X = 0, Y = 0;
  uint8_t Direction = 0;
  bool DirectionHeld = false;
  int16_t Cooldown = 0;
};
struct DuelShot {
  int16_t X = -1, Y = 0;  // X -1: a free slot
  uint8_t Direction = 0;
};
// Side 0 is the computer's tank, side 1 the other tank.
struct Duel {
  DuelTank Tanks[2];
  DuelShot Shots[2][ShotSlots];
};

// How the other tank is expected to play: it keeps its pace (a step a frame
// in `Way`, or none), turns and fires at a line to the computer once it has
// stood in it `Reacts` frames, and holds fire throughout when `Fires`.
struct OtherModel {
  int8_t Way = -1;  // direction 0..7, or -1: it stays
  int16_t Reacts = 0;
  bool Fires = false;
};

struct LookaheadInput {
  Duel Start;
  OtherModel Other;
  int16_t Hold = 1;           // frames the computer's keys stay as decided (its level's pace)
  int16_t Frames = 12;        // how far it looks ahead
  int16_t GoalX = 0, GoalY = 0;  // where it is headed: among equal outcomes, nearer is better
  uint8_t PreferredKeys = 0;  // the move it would make anyway (along its path); wins ties
};

// The outcome of one candidate: hits dealt and taken within the look ahead,
// weighted so that sooner counts more.
struct Outcome {
  int Dealt = 0, Taken = 0;  // weighted
  int HitsDealt = 0, HitsTaken = 0;
  int16_t EndX = 0, EndY = 0;
};
struct LookaheadChoice {
  uint8_t Keys = 0;
  bool Matters = false;  // some candidates end differently: the choice is worth taking
  Outcome Best, Preferred;
};

// The keys of the next frames for the computer's tank: when the move it
// means to make gets hit, each of a handful of others (stand, or step one of
// eight ways, with and without fire; then fire along a line to the other tank
// when one opens) is played out against the other tank's expected play, and
// the one with the best outcome is taken.
LookaheadChoice ChooseByLookahead(const Program& p, const LookaheadInput& in);
// One candidate played out (the chooser's own step, open for tests).
Outcome PlayOut(const Program& p, const LookaheadInput& in, uint8_t keys);
