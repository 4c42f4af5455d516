/*
 * Follows shots pixel by pixel along one of the eight directions, reading the world as it stands.
 * One walk starts at a tank and tells what a shot fired now would meet; another takes the other
 * player's flying shots and keeps the soonest to arrive. A third check goes by distance alone and
 * reads no world pixels. Results come back by value and nothing is changed.
 */
#include "ai/aim.h"

#include <cstdlib>

#include "game/round/tank_sprites.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

namespace {

// The sprite is 7 by 7 with the tank's centre at column 3, row 3: for px = tx - 2 and py = ty + 1
// it looks at column 1, row 4, index 29.
bool InFootprint(const Program& p, int16_t px, int16_t py, int16_t tx, int16_t ty, uint8_t direction) {
  const int c = px - tx + 3, r = py - ty + 3;
  if (c < 0 || c > 6 || r < 0 || r > 6) return false;
  return p.Tanks.Sprites[1][direction & 7][7 * r + c] != Transparent;
}

bool Passes(uint8_t colour) { return colour == 0 || colour == 12; }

}  // namespace

// A step that matches no direction also gives 0, which a caller cannot tell from direction 0.
uint8_t DirectionOf(int dx, int dy) {
  for (uint8_t d = 0; d < 8; ++d)
    if (DirectionDX[d] == dx && DirectionDY[d] == dy) return d;
  return 0;
}

LineOfFire TraceShot(const Program& p, int16_t x, int16_t y, uint8_t direction, int16_t tx, int16_t ty,
                     uint8_t targetDirection, int16_t maxRange, int16_t dirtAllowed) {
  LineOfFire out;
  const int16_t dx = DirectionDX[direction & 7], dy = DirectionDY[direction & 7];
  int16_t px = x, py = y;
  for (int16_t step = 1; step <= maxRange; ++step) {
    px = int16_t(px + dx);
    py = int16_t(py + dy);
    // Set before the tests, so that each way out reports the pixel it ended on.
    out.Range = step;
    if (px < 0 || px >= WorldWidth || py < 0 || py >= WorldHeight) return out;
    if (InFootprint(p, px, py, tx, ty, targetDirection)) {
      out.Hits = true;
      return out;
    }
    const uint8_t colour = GetWorldPixel(p.World, px, py);
    if (Passes(colour) || Distance(p, int16_t(std::abs(px - x)), int16_t(std::abs(py - y))) <= 3) continue;
    // Anything solid this close to the target counts as a hit on it.
    if (Distance(p, int16_t(std::abs(px - tx)), int16_t(std::abs(py - ty))) < 4) {
      out.Hits = true;
      return out;
    }
    // With dirtAllowed 8, the ninth dirt pixel stops the shot and Dirt comes back as 9; another
    // solid class stops it at once and leaves Dirt as it was.
    if (ObstacleClass[colour] != 1 || ++out.Dirt > dirtAllowed) return out;
  }
  return out;
}

Threat ShotThreat(const Program& p, const RoundState& r, int16_t player, int16_t x, int16_t y, int16_t horizon) {
  Threat out;
  const int16_t other = int16_t(3 - player);
  const Tank& shooter = r.Tanks[other];
  for (int s = 1; s <= ShotSlots; ++s) {
    const Shot& shot = r.Shots[other][s];
    // An X of -1 marks a slot with no shot.
    if (shot.X == -1) continue;
    const int16_t dx = DirectionDX[shot.Direction & 7], dy = DirectionDY[shot.Direction & 7];
    int16_t px = shot.X, py = shot.Y;
    for (int16_t step = 0; step < 4 * horizon; ++step) {
      px = int16_t(px + dx);
      py = int16_t(py + dy);
      if (px < 0 || px >= WorldWidth || py < 0 || py >= WorldHeight) break;
      if (Distance(p, int16_t(std::abs(px - x)), int16_t(std::abs(py - y))) < 4) {
        // A shot covers 4 pixels a frame: steps 0 to 3 arrive in frame 1, step 4 in frame 2.
        const int16_t frames = int16_t(step / 4 + 1);
        if (out.Frames < 0 || frames < out.Frames) out = Threat{frames, uint8_t(shot.Direction & 7), shot.X, shot.Y};
        break;
      }
      const uint8_t colour = GetWorldPixel(p.World, px, py);
      if (!Passes(colour) &&
          Distance(p, int16_t(std::abs(px - shooter.X)), int16_t(std::abs(py - shooter.Y))) > 3)
        break;
    }
  }
  return out;
}

// True means clear: no step from 1 to `steps` comes nearer than 4. The starting pixel is not
// tested, and walls on the way are ignored.
bool ShotPasses(const Program& p, int16_t sx, int16_t sy, uint8_t direction, int16_t x, int16_t y, int steps) {
  const int16_t dx = DirectionDX[direction & 7], dy = DirectionDY[direction & 7];
  for (int k = 1; k <= steps; ++k)
    if (Distance(p, int16_t(std::abs(sx + k * dx - x)), int16_t(std::abs(sy + k * dy - y))) < 4) return false;
  return true;
}
