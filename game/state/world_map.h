#pragma once
#include <cassert>
#include <cstdint>

#include "platform/memory.h"

constexpr int16_t WorldWidth = 1024;
constexpr int16_t WorldHeight = 512;
constexpr int16_t WorldRowBytes = 512;
constexpr uint32_t WorldBytes = uint32_t(WorldHeight) * WorldRowBytes;

// The terrain: 512 rows of 512 bytes, two 4-bit pixels per byte (even x in the
// low nibble), the rows back to back in the heap in row order.
struct WorldMap {
  uint8_t* Row[WorldHeight] = {};      // start of each row's bytes, as the program reaches them
  FarPtr RowAddress[WorldHeight] = {}; // the same rows as the heap handed them out
  uint8_t* Block = nullptr;            // row 0, the start of the whole block
};

inline uint8_t* WorldRow(const WorldMap& w, int16_t y) {
  assert(y >= 0 && y < WorldHeight);
  return w.Row[y];
}

inline void SetWorldPixel(WorldMap& w, int16_t x, int16_t y, uint8_t colour) {
  assert(x >= 0 && x < WorldWidth && y >= 0 && y < WorldHeight && colour < 16);
  uint8_t& b = w.Row[y][x >> 1];
  b = (x & 1) ? uint8_t((b & 0x0F) | (colour << 4)) : uint8_t((b & 0xF0) | colour);
}

inline uint8_t GetWorldPixel(const WorldMap& w, int16_t x, int16_t y) {
  assert(x >= 0 && x < WorldWidth && y >= 0 && y < WorldHeight);
  const uint8_t b = w.Row[y][x >> 1];
  return (x & 1) ? uint8_t(b >> 4) : uint8_t(b & 0x0F);
}

// Movement class of each colour: 0 free, 1 dirt, 2 free (shots, debris), 3-4 blocked.
inline constexpr uint8_t ObstacleClass[16] = {0, 3, 3, 4, 4, 4, 1, 4, 1, 3, 3, 4, 2, 4, 3, 4};
