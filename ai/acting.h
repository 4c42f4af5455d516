#pragma once
#include <cstdint>

#include "ai/path_search.h"

struct Program;
struct RoundState;
struct Tank;
struct TankBrain;

// Acting: the keys it holds, and the handwork of driving along its path.
struct Acting {
  PathSearch Search;
  uint32_t LastDecision = 0;  // the frame of the last decision
  uint8_t Keys = 0;           // what it holds now
  uint8_t Chosen = 0;         // the keys of the last decision, unless it drives
  bool Driving = false;       // steering along its path, frame by frame
  int16_t PlannedX = -1000, PlannedY = -1000;  // goal of the path or of the search under way
  uint32_t PlannedAt = 0;
  bool HavePath = false;
  int PathAt = 0;
  // Whether it gets anywhere: where it last moved, and where it has kept near since AnchorAt.
  int16_t LastX = 0, LastY = 0;
  uint32_t LastProgress = 0;
  int16_t AnchorX = 0, AnchorY = 0;
  uint32_t AnchorAt = 0;
  int16_t AnchorMoves = 0;
  int16_t WiggleFrames = 0;
  uint8_t WiggleDirection = 0;
  uint32_t Rng = 1;
};

// A goal that has moved this far is planned for again (this much further while a long search runs).
constexpr int16_t GoalMoved = 16, GoalMovedFar = 48;

// A new search for the goal when it has moved or the path is stale.
void KeepPlanCurrent(TankBrain& b, const Tank& me);
// The path node nearest the tank (a search takes a while: it has gone on since).
int NearestPathNode(const PathSearch& s, const Tank& me);
// This frame's step along the path (0 while it waits for a search).
uint8_t FollowPath(TankBrain& b, const Program& p, const RoundState& r);
// After the keys of a frame: whether it got anywhere, and if not, a new plan and a step back.
void CheckProgress(TankBrain& b, const Program& p, const RoundState& r, uint8_t keys, bool resting);
