#pragma once
#include <cstdint>

#include "game/state/world_map.h"

// Where a tank cannot go (movement classes 3 and 4: rock, base walls), one bit
// per pixel, so that a whole tank footprint is tested in seven row reads.
// Rock never changes during a match and the walls stand in the same place
// every round, so the map is made once per match, a slice of rows per frame.
// Tanks and shots are not in the world when it is read (between frames).
struct BlockedIndex {
  static constexpr int Words = WorldWidth / 64;
  uint64_t Bits[WorldHeight][Words] = {};  // bit x % 64 of word x / 64: pixel x blocked
  int16_t RowsDone = 0;
  // Footprint of a tank in each direction: seven rows of seven bits (bit c: column c).
  uint8_t Footprint[8][7] = {};
};

// Starts over for a new world; the footprints come from the game's own tank sprites.
void ResetBlockedIndex(BlockedIndex& index, const uint8_t (&sprites)[8][49]);
// Reads up to `rows` more world rows; true once the whole world is read.
bool CountBlockedRows(BlockedIndex& index, const WorldMap& world, int rows);
inline bool BlockedIndexReady(const BlockedIndex& index) { return index.RowsDone >= WorldHeight; }

// Bits of pixels x .. x + 6 of row y (x >= 0, x + 6 < WorldWidth).
inline uint8_t BlockedSeven(const BlockedIndex& index, int x, int y) {
  const uint64_t* row = index.Bits[y];
  const int word = x >> 6, shift = x & 63;
  uint64_t v = row[word] >> shift;
  if (shift > 57) v |= row[word + 1] << (64 - shift);
  return uint8_t(v & 0x7F);
}
// Whether a tank centred on (x, y) facing `direction` touches nothing blocked:
// the movement rules' test of whether it may move or turn there.
inline bool TankFits(const BlockedIndex& index, int x, int y, int direction) {
  const uint8_t* mask = index.Footprint[direction];
  for (int r = 0; r < 7; ++r)
    if (BlockedSeven(index, x - 3, y - 3 + r) & mask[r]) return false;
  return true;
}
