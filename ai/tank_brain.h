#pragma once
#include <cstdint>

#include "ai/path_search.h"
#include "ai/prediction.h"
#include "ai/trail.h"
#include "session/options.h"

struct Program;
struct RoundState;

// A tank's five keys as bits, in the order of the key bindings.
namespace KeyBit {
constexpr uint8_t Fire = 1, Up = 2, Down = 4, Right = 8, Left = 16;
constexpr uint8_t Directions = Up | Down | Right | Left;
}  // namespace KeyBit
// The direction keys that head a tank in direction 0..7.
uint8_t KeysForDirection(uint8_t direction);

// What the levels change: how often the computer looks and acts, how well it
// aims and how much of the world it may know.
enum class Sight : uint8_t { OwnView, BothViews, WholeMap };
struct LevelTraits {
  int16_t ReactFrames;   // frames from one decision to the next
  int16_t SearchBudget;  // lattice nodes its path search expands per frame
  Sight Knows;
  bool Leads;            // aims where a moving target will be when the shot gets there
  int16_t FireRange;     // pixels
  bool Dodges;
};
const LevelTraits& TraitsOf(ComputerLevel level);

enum class Errand : uint8_t { Wait, Hunt, Refuel, Explore };

// One computer-driven tank: what it knows and intends, all in fixed storage.
struct TankBrain {
  int16_t Player = 2;
  ComputerLevel Level = ComputerLevel::Normal;
  PathSearch Search;
  uint8_t Seen[CellRows * CellColumns] = {};  // terrain cells it has had in view this match
  // Pixels where the other base's centre cannot be (its walls would have
  // shown), a bit for each pixel of a cell, row by row: exactly what the
  // views have ruled out, so the sweep leaves no gap where it has looked.
  uint64_t BaseRuledOut[CellRows * CellColumns] = {};
  // The world as it looked when last in view (levels that do not know the whole map).
  uint8_t MemoryBytes[WorldBytes] = {};
  WorldMap Memory;

  uint32_t Frame = 0;         // frames of this round seen so far
  uint32_t LastDecision = 0;
  uint8_t Keys = 0;           // what it holds now
  uint8_t Chosen = 0;         // the keys of the last decision, unless it drives
  bool Driving = false;       // steering along its path, frame by frame
  Errand Doing = Errand::Wait;
  int16_t GoalX = 0, GoalY = 0;
  int16_t PlannedX = -1000, PlannedY = -1000;  // goal of the path or of the search under way
  uint32_t PlannedAt = 0;
  bool HavePath = false;
  int PathAt = 0;
  bool Refuelling = false;
  int16_t RefuelAt = 0;       // player whose base it refuels at
  bool LiningUp = false;      // the goal is a place in the other tank's line of fire
  int8_t LineDirection = -1;  // which of its eight lines, from it
  int16_t Waited = 0;         // frames it has waited beside that line for shots to pass
  bool Committed = false;     // the shots never stopped: it trades them there
  int16_t Withheld = 0;       // frames the look ahead has lately kept it from its way
  uint32_t BoldUntil = 0;     // the look ahead stands back till this frame
  EnemyView Enemy;            // the other tank as it has shown
  int16_t HuntX = -1000, HuntY = -1000;  // where it heads while the other tank is far off
  bool OtherBaseKnown = false;
  bool OtherBaseVisited = false;  // this round, while looking for the other tank
  bool WallSeen = false;      // a piece of the other base's wall, at (WallX, WallY)
  int16_t WallX = 0, WallY = 0;
  int16_t ExploreCell = -1;   // the unseen cell it heads for while looking for the other tank
  bool ExploringForBase = false;  // the cell is one where the other base may stand
  int8_t SweepDir = 0;        // the side of its base it sweeps now (-1 left, 1 right; 0 not chosen)
  bool SweepHeld = false;     // the sweep's goal (SweepX, SweepY) holds until reached or looked over
  int16_t SweepX = 0, SweepY = 0;
  int16_t SweepCell = -1;     // the open cell it heads for straight, or -1 for a zigzag corner
  bool TopUpDue = false;      // the sweep turns to the other side of its base: it tops up there on the way
  int16_t SweptX0 = 0, SweptX1 = 0;  // the furthest it has swept either way this round
  int16_t LastX = 0, LastY = 0;
  Trail Way;                  // how it came from its base this round
  int16_t TrailAt = -1;       // the point of it it heads for on the way back, or -1
  Trail BaseRoute;            // how it came to the other base when it first found it this match
  int16_t RouteAt = -1;       // the point of that it heads for, or -1
  uint32_t LastProgress = 0;
  int16_t AnchorX = 0, AnchorY = 0;  // where it has kept near since AnchorAt, driving
  uint32_t AnchorAt = 0;
  int16_t AnchorMoves = 0;
  int16_t WiggleFrames = 0;
  uint8_t WiggleDirection = 0;
  uint32_t Rng = 1;
};

// Forgets the last world: a new match has a new one. (The brain stays where it
// was made: its remembered world points into itself.)
void StartMatch(TankBrain& b);
void StartRound(TankBrain& b, const RoundState& r);
// Once per frame, between frames: the keys to hold during the next frame.
uint8_t DecideKeys(TankBrain& b, const Program& p, const RoundState& r, const BlockedIndex& blocked);
