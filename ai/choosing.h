#pragma once
#include <cstdint>

#include "ai/prediction.h"

struct BlockedIndex;
struct RoundState;
struct TankBrain;
struct WorldMap;

enum class Errand : uint8_t { Wait, Hunt, Refuel, Explore };

// Choosing: what the computer means to do and where it heads for it.
struct Choosing {
  Errand Doing = Errand::Wait;
  int16_t GoalX = 0, GoalY = 0;
  bool Refuelling = false;
  int16_t RefuelAt = 0;       // player whose base it refuels at
  bool TopUpDue = false;      // the sweep turns to the other side of its base: it tops up there on the way
  int16_t RepairBest = 0;     // the best shield of this refuel, at frame RepairGainAt
  uint32_t RepairGainAt = 0;
  uint32_t RepairAgainAt = 0; // it does not go home to repair before this frame
  // Hunting.
  int16_t HuntX = -1000, HuntY = -1000;  // where it heads while the other tank is far off
  bool LiningUp = false;      // the goal is a place in the other tank's line of fire
  int8_t LineDirection = -1;  // which of its eight lines, from it
  int16_t Waited = 0;         // frames it has waited beside that line for shots to pass
  bool Committed = false;     // the shots never stopped: it trades them there
  int16_t Withheld = 0;       // frames the look ahead has lately kept it from its way
  uint32_t BoldUntil = 0;     // the look ahead stands back till this frame
  uint32_t PressUntil = 0;    // it has just hit: it stays in line and fires on till this frame
  // Looking for the other tank.
  int16_t ExploreCell = -1;   // the unseen cell it heads for
  bool ExploringForBase = false;  // the cell is one where the other base may stand
  int8_t SweepDir = 0;        // the side of its base it sweeps now (-1 left, 1 right; 0 not chosen)
  bool SweepHeld = false;     // the sweep's goal (SweepX, SweepY) holds until reached or looked over
  int16_t SweepX = 0, SweepY = 0;
  int16_t SweepCell = -1;     // the open cell it heads for straight, or -1 for a zigzag corner
  int16_t SweptX0 = 0, SweptX1 = 0;  // the furthest it has swept either way this round
};

// Facing one way this long, the other tank is holding that line; its lines
// are dear this far out (the one it fires along now), or this near.
constexpr uint32_t AimedFrames = 18;
constexpr int16_t LineReach = 200, HeldAimReach = 24;
// Sightings within this spread: it holds its place, and so its lines hold too.
constexpr int HoldsLines = HeldSpread;

// The errand and its goal: refuel, hunt the other tank (for a place in its
// line when near), or look for it; `known` is the world as its level knows it.
void ChooseErrand(TankBrain& b, const RoundState& r, const WorldMap& known, const BlockedIndex& blocked);
