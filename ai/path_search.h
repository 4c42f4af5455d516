#pragma once
#include <cstdint>

#include "ai/blocked_index.h"

// Every tank centre is a node: a base entrance or a gap between rocks leaves
// room for a tank at a single pixel, and the move rule is tested exactly there.
constexpr int LatticeWidth = WorldWidth, LatticeHeight = WorldHeight;
constexpr int LatticeNodes = LatticeWidth * LatticeHeight;
// Knowledge of the terrain kept in cells of 8 x 8 pixels.
constexpr int CellSize = 8;
constexpr int CellColumns = WorldWidth / CellSize, CellRows = WorldHeight / CellSize;

inline int32_t NodeAt(int16_t x, int16_t y) { return int32_t(y) * LatticeWidth + x; }
inline int16_t NodeX(int32_t node) { return int16_t(node % LatticeWidth); }
inline int16_t NodeY(int32_t node) { return int16_t(node / LatticeWidth); }

// What the searcher may know: the blocked pixels, the world's dirt, and which
// cells it has seen (null: all of them). Unseen cells are thought plain dirt.
struct TerrainKnowledge {
  const WorldMap* World = nullptr;
  const BlockedIndex* Blocked = nullptr;
  const uint8_t* Seen = nullptr;  // [CellRows * CellColumns], nonzero: seen
  // The other tank, where known (x < 0: not): open ground on its lines of
  // fire costs more, so the way runs beside them and crosses them late; when
  // it holds one place, so does dirt there (the tunnel behind opens the line).
  int16_t ThreatX = -1, ThreatY = -1;
  bool ThreatHolds = false;
  // The one of its eight lines it aims along (-1: none): every step there
  // within AimReach of it, dug or not, is dear.
  int8_t ThreatAims = -1;
  int16_t AimReach = 0;
};

// An A* search over the tank centres that prefers tunnels (a clear step costs a
// third of a step through dirt, as a tank moves) and goes round rock, spread
// over frames by a budget of expanded nodes. All storage is fixed.
struct PathSearch {
  static constexpr int OpenCapacity = 1 << 16;
  static constexpr int MaxExpansions = 120000;  // gives up on goals it cannot reach
  static constexpr int MaxPath = 8192;

  uint16_t Cost[LatticeNodes];
  uint16_t Visit[LatticeNodes];   // number of the search that last reached the node
  uint8_t Link[LatticeNodes];     // direction from the parent, 0x80 once expanded
  uint8_t Avoid[LatticeNodes];    // nodes found impassable in play this round
  uint64_t Open[OpenCapacity];    // binary heap of (f, h, node)
  int OpenCount = 0;
  uint16_t SearchNumber = 0;
  bool Running = false;
  int Expanded = 0;
  int32_t Start = 0, Goal = 0, Best = 0;
  uint16_t BestH = 0xFFFF;

  // The last finished search: the nodes from the start to the goal, or to the
  // known node closest to it when the goal cannot be reached.
  int32_t Path[MaxPath];
  int PathLength = 0;
  bool PathReachesGoal = false;

  static constexpr int MaxAvoided = 64;
  int32_t Avoided[MaxAvoided];
  int AvoidedCount = 0;
};

void ClearPathSearch(PathSearch& s);
// Starts a new search from the tank at (x, y) to (goalX, goalY); the old path stays until it ends.
void StartPathSearch(PathSearch& s, int16_t x, int16_t y, int16_t goalX, int16_t goalY);
// Expands up to `budget` nodes; true when the search has just finished and Path is new.
bool StepPathSearch(PathSearch& s, const TerrainKnowledge& k, int budget);
// A node the tank could not get into: searches go round it for the rest of the round.
void AvoidNode(PathSearch& s, int32_t node);
void ForgetAvoidedNodes(PathSearch& s);
