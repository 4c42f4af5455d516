/*
 * Turns what a tank's view shows into the brain's memory: a copy of the terrain, the cells seen,
 * and the pixels where the other base's centre cannot be. ForgetWorld has to run before LookAt,
 * because it points the map's rows at the bytes LookAt copies into. BaseMayStand and
 * NearestUnseenCell then read these marks to tell where looking is still worthwhile.
 */
#include "ai/sight.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ai/steps_apart.h"
#include "game/rules.h"
#include "game/state/round_state.h"

namespace {

constexpr uint8_t DirtPair = 0x66;  // two dirt pixels
// Elsewhere it looks no further out than this from where bases stand: the
// rock border is wide, and a tank is rarely far from the bases.
constexpr int Around = 60;

}  // namespace

ViewBox ViewAround(const Tank& t) {
  const int x0 = 2 * ViewColumn(t.X), y0 = ViewTop(t.Y);
  return ViewBox{x0, y0, x0 + 2 * ViewBytes - 1, y0 + ViewRows - 1};
}

void ForgetWorld(TankBrain& b) {
  std::fill(std::begin(b.Senses.Seen), std::end(b.Senses.Seen), uint8_t(0));
  std::fill(std::begin(b.Senses.BaseRuledOut), std::end(b.Senses.BaseRuledOut), uint64_t(0));
  b.Senses.WallSeen = false;
  std::memset(b.Senses.MapBytes, DirtPair, sizeof b.Senses.MapBytes);
  b.Senses.Map.Block = b.Senses.MapBytes;
  for (int y = 0; y < WorldHeight; ++y) b.Senses.Map.Row[y] = b.Senses.MapBytes + y * WorldRowBytes;
}

void LookAt(TankBrain& b, const WorldMap& world, const ViewBox& v) {
  const int x0 = std::max(0, v.X0), x1 = std::min(WorldWidth - 1, v.X1);
  const int y0 = std::max(0, v.Y0), y1 = std::min(WorldHeight - 1, v.Y1);
  if (x0 > x1 || y0 > y1) return;
  // The view starts on an even pixel and is 76 wide, so it holds whole bytes.
  for (int y = y0; y <= y1; ++y)
    std::memcpy(b.Senses.Map.Row[y] + x0 / 2, WorldRow(world, int16_t(y)) + x0 / 2, size_t((x1 - x0) / 2 + 1));
  // The first edge rounds up and the last rounds down, so a cell cut by the view stays unseen.
  // With x0 = 10 and x1 = 85, c0 is 2 and c1 is 9: pixels 16 to 79.
  const int c0 = (x0 + CellSize - 1) / CellSize, c1 = (x1 + 1) / CellSize - 1;
  const int r0 = (y0 + CellSize - 1) / CellSize, r1 = (y1 + 1) / CellSize - 1;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) b.Senses.Seen[r * CellColumns + c] = 1;
}

bool CellSeen(const TankBrain& b, int x, int y) {
  // A level that knows the whole map passes here whatever the marks say.
  return TraitsOf(b.Level).Knows == Sight::WholeMap || b.Senses.Seen[(y / CellSize) * CellColumns + x / CellSize] != 0;
}

void LookForOtherBase(TankBrain& b, const WorldMap& world, const ViewBox& v) {
  const int x0 = std::max(0, v.X0), x1 = std::min(WorldWidth - 1, v.X1);
  const int y0 = std::max(0, v.Y0), y1 = std::min(WorldHeight - 1, v.Y1);
  // The colour follows the other player's number: 10 when Player is 1, 9 when it is 2.
  const uint8_t wall = uint8_t(8 + 3 - b.Player);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (GetWorldPixel(world, int16_t(x), int16_t(y)) == wall) {
        // One piece ends the search at once, and this view then rules nothing out.
        b.Senses.WallSeen = true;
        b.Senses.WallX = int16_t(x);
        b.Senses.WallY = int16_t(y);
        return;
      }
  const int rx0 = std::max(0, x0 - WallReach), rx1 = std::min(WorldWidth - 1, x1 + WallReach);
  const int ry0 = std::max(0, y0 - WallReach), ry1 = std::min(WorldHeight - 1, y1 + WallReach);
  for (int r = ry0 / CellSize; r <= ry1 / CellSize; ++r)
    for (int c = rx0 / CellSize; c <= rx1 / CellSize; ++c) {
      // The part of the cell inside the rectangle, row by row.
      const int px0 = std::max(rx0 - c * CellSize, 0), px1 = std::min(rx1 - c * CellSize, CellSize - 1);
      const int py0 = std::max(ry0 - r * CellSize, 0), py1 = std::min(ry1 - r * CellSize, CellSize - 1);
      // Sets bits px0 to px1 of one pixel row: for 2 and 5, 0x3F without its low bits 0x03 leaves
      // 0x3C. Each further row of the cell lies eight bits higher.
      const uint64_t row = ((uint64_t(2) << px1) - 1) & ~((uint64_t(1) << px0) - 1);
      uint64_t mask = 0;
      for (int y = py0; y <= py1; ++y) mask |= row << (CellSize * y);
      b.Senses.BaseRuledOut[r * CellColumns + c] |= mask;
    }
}

bool BaseMayStand(const TankBrain& b, int16_t cell, int baseX, int baseY) {
  // Some pixel of the cell is a centre the game may draw.
  const int x0 = (cell % CellColumns) * CellSize, y0 = (cell / CellColumns) * CellSize;
  const int x1 = x0 + CellSize - 1, y1 = y0 + CellSize - 1;
  if (b.Senses.BaseRuledOut[cell] == WholeCell || x1 < BaseX0 || x0 > BaseX1 || y1 < BaseY0 || y0 > BaseY1) return false;
  // Measured to the cell's furthest edge, so one pixel far enough away keeps the whole cell open.
  // With the own base at x 100, a cell over 40 to 47 counts as 60 away in x.
  const int far = std::max({std::abs(x0 - baseX), std::abs(x1 - baseX), std::abs(y0 - baseY), std::abs(y1 - baseY)});
  return far > BasesApart;
}

int16_t NearestUnseenCell(const TankBrain& b, int x, int y, int beyond, int baseX, int baseY, bool& forBase) {
  // Slot 0 holds the nearest cell for a base, slot 1 the nearest merely unseen one. Slot 0 wins
  // however much further it is, and both stay -1 if the only candidates are nearer than `beyond`.
  int16_t best[2] = {-1, -1};
  int bestGap[2] = {1 << 30, 1 << 30};
  for (int r = (BaseY0 - Around) / CellSize; r <= (BaseY1 + Around) / CellSize; ++r)
    for (int c = (BaseX0 - Around) / CellSize; c <= (BaseX1 + Around) / CellSize; ++c) {
      const int16_t cell = int16_t(r * CellColumns + c);
      const int cx = CellCentreX(cell), cy = CellCentreY(cell);
      const int gap = Cheb(cx - x, cy - y);
      if (gap < beyond) continue;
      const bool base = BaseMayStand(b, cell, baseX, baseY);
      // A cell already seen still counts while a base centre may lie in it.
      if (!base && b.Senses.Seen[cell]) continue;
      const int where = base ? 0 : 1;
      if (gap < bestGap[where]) bestGap[where] = gap, best[where] = cell;
    }
  forBase = best[0] >= 0;
  return forBase ? best[0] : best[1];
}

// Strict on both axes: a point exactly WallReach from the centre is not inside.
bool InsideBase(const Tank& t, int x, int y) { return std::abs(x - t.BaseX) < WallReach && std::abs(y - t.BaseY) < WallReach; }
