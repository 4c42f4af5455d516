#pragma once
#include <cstdint>

#include "ai/tank_brain.h"
#include "game/round/match_setup.h"

struct Tank;

// What a tank's view on the screen shows, in world pixels (game/rules.h).
struct ViewBox {
  int X0, Y0, X1, Y1;
};
ViewBox ViewAround(const Tank& t);
inline bool InView(const ViewBox& v, int x, int y) { return x >= v.X0 && x <= v.X1 && y >= v.Y0 && y <= v.Y1; }

// Where the game may draw a base's centre.
constexpr int BaseX0 = BaseLeastX, BaseX1 = BaseLeastX + BaseSpreadX - 1;
constexpr int BaseY0 = BaseLeastY, BaseY1 = BaseLeastY + BaseSpreadY - 1;
// The side walls stand whole: a centre this far outside the view still shows a piece of wall in it.
constexpr int WallReach = BaseWall;

// Inside a base's walls (the base of tank t).
bool InsideBase(const Tank& t, int x, int y);

// Nothing seen yet: every place is thought plain dirt until it shows.
void ForgetWorld(TankBrain& b);
// Keeps what the view shows now, and marks the cells wholly inside it seen.
void LookAt(TankBrain& b, const WorldMap& world, const ViewBox& v);
bool CellSeen(const TankBrain& b, int x, int y);
// Looks in the view for the other base's wall: a piece of it is remembered;
// with none, no base centre lies in the view or just outside it.
void LookForOtherBase(TankBrain& b, const WorldMap& world, const ViewBox& v);
constexpr uint64_t WholeCell = ~uint64_t(0);
// Whether the other base's centre may yet be in the cell, given the own base at (baseX, baseY).
bool BaseMayStand(const TankBrain& b, int16_t cell, int baseX, int baseY);
// The cell nearest to (x, y) and at least `beyond` pixels from it where the
// other base may yet stand (given the own base at (baseX, baseY)), if any is
// left (forBase), else the nearest unseen cell; -1 when all are seen.
int16_t NearestUnseenCell(const TankBrain& b, int x, int y, int beyond, int baseX, int baseY, bool& forBase);
inline int16_t CellCentreX(int16_t cell) { return int16_t((cell % CellColumns) * CellSize + CellSize / 2); }
inline int16_t CellCentreY(int16_t cell) { return int16_t((cell / CellColumns) * CellSize + CellSize / 2); }
