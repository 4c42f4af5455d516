#pragma once
#include <cstdint>

// Progress of the generator between calls; it resumes exactly where it stopped.
struct WorldGenState {
  int16_t GenRow = 39;
  int16_t GenColumn = 39;
  int16_t WallDepth[3] = {};     // [1], [2]: inner edges in 1/256 pixel
  int16_t WallVelocity[3] = {};  // [1], [2]: change per row or column
};
