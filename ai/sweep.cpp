#include "ai/sweep.h"

#include <algorithm>
#include <cstdlib>

#include "ai/sight.h"
#include "ai/steps_apart.h"
#include "game/rules.h"
#include "game/state/round_state.h"

namespace {

// The tank rows whose views (rows Y - 38 .. Y + 32), with the walls' reach,
// take in the top and the bottom row of cells where a base centre may be.
// (The cells start on BaseY0 and end on BaseY1, multiples of the cell size.)
constexpr int16_t LaneTop = BaseY0 + ViewRowsAbove + WallReach, LaneBottom = BaseY1 - ViewRowsBelow - WallReach;
constexpr int16_t Step = LaneBottom - LaneTop;
// From lane to lane the sweep goes this far along: a diagonal all the way
// (Step) leaves gaps at the outer rows between corners of a lane 64 px wide
// and 32 rows deep; this far, for a tenth more digging, they are slivers of
// 40 by 20, where a base is rarely found only at the end.
constexpr int16_t StepAlong = 75;
// The view, with the walls' reach, takes in base centres this far ahead.
constexpr int SeenAhead = ViewRowsAbove + WallReach;
// Where the nearest open place is further ahead than this, the ground on the
// way has been looked over: it goes there straight.
constexpr int16_t FrontFar = Step;
// Fresh ground this many times as far as a gap waits until the gap is looked at.
constexpr int GapsFirst = 3;
// A corner counts as reached this close (the tank stops driving there), so
// corners lie this far beyond the lanes.
constexpr int16_t Reached = 4;

constexpr int FirstRow = BaseY0 / CellSize, LastRow = BaseY1 / CellSize;
constexpr int FirstColumn = BaseX0 / CellSize, LastColumn = BaseX1 / CellSize;

bool InGap(const TankBrain& b, int16_t cell) {
  return CellCentreX(cell) >= b.Intent.SweptX0 && CellCentreX(cell) <= b.Intent.SweptX1;
}

// The fresh open cell (beyond the furthest points the sweep has reached
// either way) nearest ahead of x in direction dir, nearest in y among equals;
// -1 when none is ahead.
int16_t FreshFront(const TankBrain& b, const Tank& me, int dir) {
  int16_t best = -1;
  int bestAhead = 1 << 30, bestSide = 1 << 30;
  for (int r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstColumn; c <= LastColumn; ++c) {
      const int16_t cell = int16_t(r * CellColumns + c);
      const int ahead = dir * (CellCentreX(cell) - me.X), side = std::abs(CellCentreY(cell) - me.Y);
      if (ahead < 0 || InGap(b, cell)) continue;
      if (!BaseMayStand(b, cell, me.BaseX, me.BaseY)) continue;
      if (ahead < bestAhead || (ahead == bestAhead && side < bestSide)) best = cell, bestAhead = ahead, bestSide = side;
    }
  return best;
}

// The nearest open cell in a gap the sweep left behind; -1 when none is left.
int16_t NearestGap(const TankBrain& b, const Tank& me) {
  int16_t best = -1;
  int bestGap = 1 << 30;
  for (int r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstColumn; c <= LastColumn; ++c) {
      const int16_t cell = int16_t(r * CellColumns + c);
      const int gap = Cheb(CellCentreX(cell) - me.X, CellCentreY(cell) - me.Y);
      if (gap < bestGap && InGap(b, cell) && BaseMayStand(b, cell, me.BaseX, me.BaseY)) best = cell, bestGap = gap;
    }
  return best;
}

// The front of fresh ground, this side first; the gaps once none is left, or
// first where the fresh ground is far and a gap much nearer.
int16_t NextFront(TankBrain& b, const Tank& me, bool& gap) {
  int16_t front = FreshFront(b, me, b.Intent.SweepDir);
  if (front < 0) {
    // This side is done: the other, topping up at its base on the way.
    front = FreshFront(b, me, -b.Intent.SweepDir);
    if (front >= 0) {
      b.Intent.SweepDir = int8_t(-b.Intent.SweepDir);
      // (Not when the side it chose first held no place at all.)
      b.Intent.TopUpDue = b.Intent.SweptX0 < b.Intent.SweptX1;
    }
  }
  const int16_t nearest = NearestGap(b, me);
  const auto away = [&](int16_t cell) { return Cheb(CellCentreX(cell) - me.X, CellCentreY(cell) - me.Y); };
  gap = nearest >= 0 && (front < 0 || (away(front) > FrontFar && away(front) > GapsFirst * away(nearest)));
  return gap ? nearest : front;
}

// The open cells on side dir of x: how many, how far along the sweep goes
// before the view takes in the furthest, and the sum over them of how far
// it goes before the view takes each in.
struct Side {
  int64_t Cells = 0, Extent = 0, AlongSum = 0;
};
Side SideOf(const TankBrain& b, const Tank& me, int dir) {
  Side s;
  for (int r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstColumn; c <= LastColumn; ++c) {
      const int16_t cell = int16_t(r * CellColumns + c);
      const int ahead = dir * (CellCentreX(cell) - me.X);
      if (ahead <= 0 || !BaseMayStand(b, cell, me.BaseX, me.BaseY)) continue;
      const int along = std::max(0, ahead - SeenAhead);
      ++s.Cells;
      s.AlongSum += along;
      s.Extent = std::max<int64_t>(s.Extent, along);
    }
  return s;
}

// Ten times the frames to find the base summed over the open cells (all
// equally likely) with side a swept first, then b after coming back along
// the track: the sweep digs about 3.5 frames a pixel along, the way back
// drives 1.3.
int64_t FirstSideCost(const Side& a, const Side& b) {
  return 35 * a.AlongSum + b.Cells * (35 + 13) * a.Extent + 35 * b.AlongSum;
}

// The same for the cell found last, furthest along b.
int64_t FirstSideWorst(const Side& a, const Side& b) { return (35 + 13) * a.Extent + 35 * b.Extent; }
// Where that order's last cell would be found this late (about 130 s, some
// 180 s with the top-up and the shots), the other order is taken if it
// finds its own last cell clearly sooner (by more than the model's error).
constexpr int64_t WorstAllowed = 24000, WorstGain = 1400;

bool MayStand(const TankBrain& b, const BlockedIndex& blocked, int x, int y) {
  if (!CellSeen(b, x, y)) return true;  // unseen ground is thought dirt
  for (int d = 0; d < 8; ++d)
    if (TankFits(blocked, x, y, d)) return true;
  return false;
}

// The next corner of the zigzag: a step ahead on the other lane, moved
// towards the middle and along where rock it has seen stands there.
bool NextCorner(TankBrain& b, const Tank& me, const BlockedIndex& blocked) {
  const bool nearTop = std::abs(me.Y - LaneTop) < std::abs(me.Y - LaneBottom);
  const int16_t lane = nearTop ? LaneBottom + Reached : LaneTop - Reached;
  const int16_t x = int16_t(std::clamp(me.X + b.Intent.SweepDir * StepAlong, BaseX0, BaseX1));
  const int towardsMiddle = lane < LaneBottom ? 1 : -1;
  for (int dy = 0; dy <= 32; dy += 8)
    for (int dx : {0, 8, -8, 16, -16, 24}) {
      const int cx = x + b.Intent.SweepDir * dx, cy = lane + towardsMiddle * dy;
      if (b.Intent.SweepDir * (cx - me.X) <= Reached || !MayStand(b, blocked, cx, cy)) continue;
      b.Intent.SweepX = int16_t(cx);
      b.Intent.SweepY = int16_t(cy);
      b.Intent.SweepCell = -1;
      return true;
    }
  return false;
}

// Straight for an open cell: into it, or for a gap only to the lane on its
// side, from where the view takes it in.
void HoldCell(TankBrain& b, int16_t cell, bool gap) {
  b.Intent.SweepCell = cell;
  b.Intent.SweepX = CellCentreX(cell);
  b.Intent.SweepY = CellCentreY(cell);
  if (gap) b.Intent.SweepY = b.Intent.SweepY < (LaneTop + LaneBottom) / 2 ? LaneTop - Reached : LaneBottom + Reached;
}

}  // namespace

void RestartSweep(TankBrain& b, int16_t baseX) {
  b.Intent.SweepDir = 0;
  b.Intent.SweepHeld = false;
  b.Intent.SweptX0 = b.Intent.SweptX1 = baseX;
}

void SweepGoalUnreachable(TankBrain& b) {
  if (!b.Intent.SweepHeld) return;
  b.Intent.SweepHeld = false;
  // Ground it cannot reach is no place for a base it could find.
  const int16_t cell = int16_t((b.Intent.SweepY / CellSize) * CellColumns + b.Intent.SweepX / CellSize);
  b.Senses.Seen[cell] = 1;
  b.Senses.BaseRuledOut[cell] = WholeCell;
}

bool SweepForBase(TankBrain& b, const Tank& me, const BlockedIndex& blocked) {
  b.Intent.SweptX0 = std::min(b.Intent.SweptX0, me.X);
  b.Intent.SweptX1 = std::max(b.Intent.SweptX1, me.X);
  if (b.Intent.SweepDir == 0) {
    // First the side that keeps the search short on the whole, unless that
    // leaves the last places far too late.
    const Side right = SideOf(b, me, 1), left = SideOf(b, me, -1);
    b.Intent.SweepDir = int8_t(FirstSideCost(left, right) < FirstSideCost(right, left) ? -1 : 1);
    const Side& first = b.Intent.SweepDir < 0 ? left : right;
    const Side& second = b.Intent.SweepDir < 0 ? right : left;
    if (FirstSideWorst(first, second) > WorstAllowed && FirstSideWorst(second, first) + WorstGain < FirstSideWorst(first, second))
      b.Intent.SweepDir = int8_t(-b.Intent.SweepDir);
  }
  if (b.Intent.SweepHeld) {
    const bool done = b.Intent.SweepCell >= 0 ? !BaseMayStand(b, b.Intent.SweepCell, me.BaseX, me.BaseY)
                                       : Cheb(b.Intent.SweepX - me.X, b.Intent.SweepY - me.Y) <= Reached ||
                                             !MayStand(b, blocked, b.Intent.SweepX, b.Intent.SweepY);
    if (!done) {
      b.Intent.GoalX = b.Intent.SweepX;
      b.Intent.GoalY = b.Intent.SweepY;
      return true;
    }
    b.Intent.SweepHeld = false;
  }
  bool gaps = false;
  const int16_t front = NextFront(b, me, gaps);
  if (front < 0) return false;
  if (gaps || b.Intent.SweepDir * (CellCentreX(front) - me.X) > FrontFar || !NextCorner(b, me, blocked))
    HoldCell(b, front, gaps);
  b.Intent.SweepHeld = true;
  b.Intent.GoalX = b.Intent.SweepX;
  b.Intent.GoalY = b.Intent.SweepY;
  return true;
}
