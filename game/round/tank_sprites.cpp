/*
 * Builds the tank pictures and a small distance table, then draws tanks into the world map and
 * probes what lies under them. BuildTankSprites must run before the other functions here that read
 * p.Tanks. Sets 1 and 2 are the players' pictures, and sets 3 and 4 the same outlines filled with
 * 0, so drawing set 2 + player erases that tank.
 */
#include "game/round/tank_sprites.h"

#include <cmath>

#include "game/state/program.h"

namespace {

constexpr uint8_t T = Transparent;

constexpr uint8_t TankImageUp[7][7] = {
    {T, T, T, 14, T, T, T}, {T, 1, T, 14, T, 1, T}, {T, 1, 9, 14, 9, 1, T}, {T, 1, 9, 14, 9, 1, T},
    {T, 1, 9, 9, 9, 1, T},  {T, 1, 9, 9, 9, 1, T},  {T, 1, T, T, T, 1, T},
};

constexpr uint8_t TankImageDiagonal[7][7] = {
    {T, T, T, 1, T, T, T}, {T, T, 1, 9, T, 14, T}, {T, 1, 9, 9, 14, T, T}, {1, 9, 9, 14, 9, 9, 1},
    {T, T, 9, 9, 9, 1, T}, {T, T, T, 9, 1, T, T},  {T, T, T, 1, T, T, T},
};

// The source pixel of direction d at (r, c): four headings are mirror images, not turns.
uint8_t SourcePixel(int d, int r, int c) {
  switch (d) {
    case 0: return TankImageUp[r][c];
    case 1: return TankImageDiagonal[r][c];
    // The barrel tip at TankImageUp[0][3] lands at r 3, c 6, so heading 2 points right.
    case 2: return TankImageUp[6 - c][r];
    case 3: return TankImageDiagonal[6 - r][c];
    case 4: return TankImageUp[6 - r][c];
    case 5: return TankImageDiagonal[6 - r][6 - c];
    case 6: return TankImageUp[c][r];
    default: return TankImageDiagonal[r][6 - c];
  }
}

}  // namespace

void BuildTankSprites(Program& p) {
  TankSpriteSet& t = p.Tanks;
  // The cast drops the fraction: 3 and 4 give 5, 10 and 10 give 14.
  for (int a = 0; a <= 10; ++a)
    for (int b = 0; b <= 10; ++b) t.DistanceTable[a][b] = uint8_t(std::sqrt(double(b * b + a * a)));
  for (int s = 1; s <= 2; ++s)
    for (int d = 0; d < 8; ++d)
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) t.Sprites[s][d][7 * r + c] = SourcePixel(d, r, c);
  // Player 2 differs only in colour: 1 becomes 2 and 9 becomes 10, while the barrel's 14 stays.
  for (int d = 0; d < 8; ++d)
    for (uint8_t& v : t.Sprites[2][d]) v = v == 1 ? 2 : v == 9 ? 10 : v;
  for (int s = 3; s <= 4; ++s)
    for (int d = 0; d < 8; ++d)
      for (int i = 0; i < 49; ++i) t.Sprites[s][d][i] = t.Sprites[s - 2][d][i] == Transparent ? Transparent : 0;
}

// Both arguments must be absolute differences, since a negative one would index outside the table.
// The measure changes past 10: 10 and 10 give 14, but 11 and 10 give 11.
int16_t Distance(const Program& p, int16_t a, int16_t b) {
  if (a <= 10 && b <= 10) return p.Tanks.DistanceTable[a][b];
  return a > b ? a : b;
}

// Here x and y are the top left corner, and the whole 7 by 7 square must lie inside the world
// block.
void PutWorldSprite(Program& p, int16_t x, int16_t y, const uint8_t* sprite) {
  // Rows are reached from row 0 by the 512-byte stride of the world block.
  uint8_t* const block = p.World.Block;
  for (int r = 0; r < 7; ++r) {
    uint8_t* row = block + (int32_t(y) + r) * WorldRowBytes;
    for (int c = 0; c < 7; ++c) {
      const uint8_t v = sprite[7 * r + c];
      if (v == Transparent) continue;
      const int px = x + c;
      uint8_t& b = row[px >> 1];
      // Two pixels share a byte, the even column in the low half. For px 5 that is the high half
      // of byte 2, and the neighbour in the low half is kept.
      b = (px & 1) ? uint8_t((b & 0x0F) | (v << 4)) : uint8_t((b & 0xF0) | v);
    }
  }
}

void DrawTank(Program& p, int16_t x, int16_t y, uint8_t set, uint8_t direction) {
  PutWorldSprite(p, int16_t(x - 3), int16_t(y - 3), p.Tanks.Sprites[set][direction & 7]);
}

// Returns the highest obstacle class under the tank's outline. Set 1 serves for both players
// because their outlines are the same.
uint8_t ProbeObstacle(const Program& p, int16_t x, int16_t y, uint8_t direction) {
  uint8_t m = 0;
  const uint8_t* shape = p.Tanks.Sprites[1][direction & 7];
  for (int a = 0; a < 7; ++a)
    for (int b = 0; b < 7; ++b) {
      if (shape[7 * b + a] == Transparent) continue;
      const uint8_t cls = ObstacleClass[GetWorldPixel(p.World, int16_t(x - 3 + a), int16_t(y - 3 + b))];
      if (cls > m) m = cls;
    }
  return m;
}
