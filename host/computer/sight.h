#pragma once
#include <cstdint>

#include "host/computer/tank_brain.h"

struct Tank;

// What a tank's view on the screen shows: 76 x 71 world pixels from the byte
// column (X div 2) - 19 and the row Y - 38.
struct ViewBox {
  int X0, Y0, X1, Y1;
};
ViewBox ViewAround(const Tank& t);
inline bool InView(const ViewBox& v, int x, int y) { return x >= v.X0 && x <= v.X1 && y >= v.Y0 && y <= v.Y1; }

// Base centres are drawn in x 160..863, y 160..351, more than 100 px apart in x or y.
constexpr int BaseX0 = 160, BaseX1 = 863, BaseY0 = 160, BaseY1 = 351, BasesApart = 100;
// A base's walls stand 17 px from its centre, the side walls whole: a centre
// this far outside the view still shows a piece of wall in it.
constexpr int WallReach = 17;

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
