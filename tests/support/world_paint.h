#pragma once
#include <cstdint>
#include <cstring>

#include "shell/program.h"

// Painting and counting world pixels for tests that set up their own terrain.
inline void FillWorld(Program& p, uint8_t twoPixels) {
  for (int16_t y = 0; y < WorldHeight; ++y) std::memset(WorldRow(p.World, y), twoPixels, WorldRowBytes);
}

inline void FillBox(Program& p, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) SetWorldPixel(p.World, int16_t(x), int16_t(y), colour);
}

inline int CountColour(const Program& p, int x0, int y0, int x1, int y1, uint8_t colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += GetWorldPixel(p.World, int16_t(x), int16_t(y)) == colour;
  return n;
}
