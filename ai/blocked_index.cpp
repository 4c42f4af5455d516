#include "ai/blocked_index.h"

#include "game/state/sprites.h"

void ResetBlockedIndex(BlockedIndex& index, const uint8_t (&sprites)[8][49]) {
  index.RowsDone = 0;
  for (int d = 0; d < 8; ++d)
    for (int r = 0; r < 7; ++r) {
      uint8_t mask = 0;
      for (int c = 0; c < 7; ++c)
        if (sprites[d][7 * r + c] != Transparent) mask = uint8_t(mask | (1 << c));
      index.Footprint[d][r] = mask;
    }
}

namespace {

// For each byte of the world (two pixels), its two blocked bits.
struct PairTable {
  uint8_t Bits[256];
  constexpr PairTable() : Bits() {
    for (int pair = 0; pair < 256; ++pair)
      Bits[pair] = uint8_t((ObstacleClass[pair & 0x0F] > 2) | (ObstacleClass[pair >> 4] > 2) << 1);
  }
};
constexpr PairTable BlockedPairs;

}  // namespace

bool CountBlockedRows(BlockedIndex& index, const WorldMap& world, int rows) {
  for (; rows > 0 && index.RowsDone < WorldHeight; --rows) {
    const int16_t y = index.RowsDone++;
    const uint8_t* bytes = WorldRow(world, y);
    uint64_t* bits = index.Bits[y];
    for (int w = 0; w < BlockedIndex::Words; ++w) {
      // Four bytes at a time into a byte of bits, so the work does not wait on one long chain.
      uint64_t v = 0;
      for (int q = 0; q < 8; ++q) {
        const uint8_t* four = bytes + w * 32 + q * 4;
        const unsigned byte = BlockedPairs.Bits[four[0]] | BlockedPairs.Bits[four[1]] << 2 |
                              BlockedPairs.Bits[four[2]] << 4 | BlockedPairs.Bits[four[3]] << 6;
        v |= uint64_t(byte) << (8 * q);
      }
      bits[w] = v;
    }
  }
  return BlockedIndexReady(index);
}
