#pragma once
#include <cstdint>

struct Program;
struct RoundState;

// Shots at dirt this close carve this much of it away.
constexpr int16_t CarveRange = 60, CarvedDirt = 8;

// What a shot fired now along a direction would meet, read from the world
// between frames (when neither tank nor shots are drawn in it).
struct LineOfFire {
  bool Hits = false;   // it reaches the target's footprint
  int16_t Range = 0;   // pixels to the target, or to what stops it
  int16_t Dirt = 0;    // dirt pixels on the way (each takes a few shots to carve)
};

// Follows a shot from the tank at (x, y) in `direction` for at most `maxRange`
// pixels towards a tank at (tx, ty) facing `targetDirection`, as the shot rules
// do: through open space and debris, through anything near the own tank, and
// (up to `dirtAllowed` pixels) through dirt that the shots would carve away.
LineOfFire TraceShot(const Program& p, int16_t x, int16_t y, uint8_t direction, int16_t tx, int16_t ty,
                     uint8_t targetDirection, int16_t maxRange, int16_t dirtAllowed);

// The frames before one of the other player's flying shots reaches the tank
// at (x, y), and the direction it flies in; -1 when none is on its way within `horizon` frames.
struct Threat {
  int16_t Frames = -1;
  uint8_t Direction = 0;
  int16_t X = 0, Y = 0;  // where the shot is now
};
// Whether a shot at (sx, sy) flying in `direction` passes a tank at (x, y)
// closer than it takes to hit within `steps` pixels of its way.
bool ShotPasses(const Program& p, int16_t sx, int16_t sy, uint8_t direction, int16_t x, int16_t y, int steps);
Threat ShotThreat(const Program& p, const RoundState& r, int16_t player, int16_t x, int16_t y, int16_t horizon);

// The direction 0..7 of the step (dx, dy), each -1, 0 or 1, not both 0.
uint8_t DirectionOf(int dx, int dy);
