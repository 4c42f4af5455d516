/*
 * Packs the world into one bit per pixel, set where the movement class is above 2, and each tank
 * heading into seven row masks. Resetting rewinds RowsDone and counting resumes there, so the rows
 * can be spread over calls.
 */
#include "host/computer/blocked_index.h"

#include "state/sprites.h"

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

bool CountBlockedRows(BlockedIndex& index, const WorldMap& world, int rows) {
  for (; rows > 0 && index.RowsDone < WorldHeight; --rows) {
    const int16_t y = index.RowsDone++;
    const uint8_t* bytes = WorldRow(world, y);
    uint64_t* bits = index.Bits[y];
    for (int w = 0; w < BlockedIndex::Words; ++w) {
      uint64_t v = 0;
      for (int b = 0; b < 32; ++b) {
        const uint8_t pair = bytes[w * 32 + b];
        const uint64_t low = ObstacleClass[pair & 0x0F] > 2, high = ObstacleClass[pair >> 4] > 2;
        // Bit n stands for x = 64 * w + n: in word 0, byte 3 holding 0x70 sets bit 7.
        v |= (low | high << 1) << (2 * b);
      }
      bits[w] = v;
    }
  }
  return BlockedIndexReady(index);
}
