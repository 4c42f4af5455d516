#pragma once
#include <cstdint>

#include "state/world_map.h"

// Where a tank cannot go (movement classes 3 and 4: rock, base walls) as a
// summed-area table, so that any box is asked in four reads. Rock never
// changes during a match and the walls stand in the same place every round,
// so the table is made once per match, a slice of rows per frame. Tanks and
// shots are not in the world when it is read (between frames).
struct BlockedIndex {
  static constexpr int Width = WorldWidth + 1, Height = WorldHeight + 1;
  // Sum[y][x]: blocked pixels in columns 0..x-1 of rows 0..y-1, modulo 256. A
  // box asked for is far smaller than 256 pixels, so the difference of the
  // wrapped sums is the exact count.
  uint8_t Sum[Height][Width] = {};
  int16_t RowsDone = 0;
};

void ResetBlockedIndex(BlockedIndex& index);
// Counts up to `rows` more world rows; true once the whole world is counted.
bool CountBlockedRows(BlockedIndex& index, const WorldMap& world, int rows);
inline bool BlockedIndexReady(const BlockedIndex& index) { return index.RowsDone >= WorldHeight; }
// Blocked pixels in the box x0..x1, y0..y1 (inclusive, inside the map).
inline int BlockedInBox(const BlockedIndex& index, int x0, int y0, int x1, int y1) {
  const auto& s = index.Sum;
  return uint8_t(s[y1 + 1][x1 + 1] - s[y0][x1 + 1] - s[y1 + 1][x0] + s[y0][x0]);
}
