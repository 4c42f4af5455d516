#include "host/computer/blocked_index.h"

void ResetBlockedIndex(BlockedIndex& index) { index.RowsDone = 0; }

bool CountBlockedRows(BlockedIndex& index, const WorldMap& world, int rows) {
  for (; rows > 0 && index.RowsDone < WorldHeight; --rows) {
    const int16_t y = index.RowsDone++;
    const uint8_t* above = index.Sum[y];
    uint8_t* sum = index.Sum[y + 1];
    const uint8_t* bytes = WorldRow(world, y);
    uint8_t run = 0;
    sum[0] = 0;
    for (int x = 0; x < WorldWidth; ++x) {
      const uint8_t colour = (x & 1) ? uint8_t(bytes[x >> 1] >> 4) : uint8_t(bytes[x >> 1] & 0x0F);
      run = uint8_t(run + (ObstacleClass[colour] > 2));
      sum[x + 1] = uint8_t(above[x + 1] + run);
    }
  }
  return BlockedIndexReady(index);
}
