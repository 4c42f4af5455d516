#pragma once
#include <cstdint>

constexpr uint8_t Transparent = 16;

// Tank pictures: [set 1..4][direction 0..7][7 x 7 pixels in row order].
// Sets 1 and 2 draw the BLUE and GREEN tanks, 3 and 4 are their erase masks.
struct TankSpriteSet {
  uint8_t Sprites[5][8][49] = {};
  uint8_t DistanceTable[11][11] = {};
};
