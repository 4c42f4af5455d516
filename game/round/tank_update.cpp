/*
 * Carries out one player's update for a frame: running cost, firing, steering, digging or moving,
 * and refilling at the bases. UpdateTank turns the held keys into a heading and a target one pixel
 * away, and TryMove decides whether the tank bumps, digs, waits or goes there. The frame loop
 * erases both tanks before the next update, so the obstacle probes see the ground without them.
 * UpdateStatic runs later in the frame and decides whether a view shows noise.
 */
#include "game/round/tank_update.h"

#include <cstdlib>

#include "game/round/debris.h"
#include "game/round/match_counters.h"
#include "game/rules.h"
#include "game/state/round_state.h"
#include "game/round/shots.h"
#include "game/round/sound.h"
#include "game/round/tank_sprites.h"
#include "game/state/program.h"

namespace {

constexpr int16_t BaseRadius = 15;       // Distance to the base centre below this
constexpr int16_t ClosestApproach = 6;   // Distance between tank centres at least this
// Class 1 is dug first, 0 and 2 are driven over, and higher classes block the tank.
constexpr uint8_t HighestPassableClass = 2;
constexpr int16_t StaticEnergy = 3200, FrequentStaticEnergy = 1400;

// Heading for each sum of direction bits; only the eight reachable sums are used.
constexpr uint8_t DirectionOfKeys[16] = {0, 0, 2, 1, 4, 0, 3, 0, 6, 7, 0, 0, 5, 0, 0, 0};

int16_t Add(int16_t a, int32_t b) { return int16_t(int32_t(a) + b); }

int16_t AbsDiff(int16_t a, int16_t b) { return int16_t(std::abs(int32_t(a) - int32_t(b))); }

int16_t DistanceBetween(const Program& p, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return Distance(p, AbsDiff(x1, x2), AbsDiff(y1, y2));
}

bool Held(const Program& p, int16_t player, Action action) {
  return p.Keyboard.KeyDown[KeyOf(SeatOfPlayer(player), action).Make] != 0;
}

void AddCapped(int16_t& value, int16_t amount, int16_t cap) {
  value = Add(value, amount);
  if (value > cap) value = cap;
}

// Edge of a footprint one pixel ahead: (depth from the centre, half width) per line.
struct EdgeLine {
  int16_t Depth, HalfWidth;
};
// Around the new centre this covers five pixels at depth 3, seven at depth 2 and three at depth 1.
// Going up from (x, y), the first line is row y - 3, columns x - 2 to x + 2.
constexpr EdgeLine FrontEdge[3] = {{3, 2}, {2, 3}, {1, 1}};

// Clears the leading edge in direction (sx, sy), one of the four axis steps.
void ClearEdge(Program& p, int16_t x, int16_t y, int16_t sx, int16_t sy) {
  for (const EdgeLine& line : FrontEdge)
    for (int16_t k = int16_t(-line.HalfWidth); k <= line.HalfWidth; ++k) {
      if (sx == 0)
        ClearDirtPixel(p, Add(x, k), Add(y, sy * line.Depth));
      else
        ClearDirtPixel(p, Add(x, sx * line.Depth), Add(y, k));
    }
}

// The probe cannot see the other tank, which is not in the world map during updates, so the
// centres are compared instead.
bool TooClose(const Program& p, int16_t x, int16_t y, const Tank& other) {
  return DistanceBetween(p, x, y, other.X, other.Y) < ClosestApproach;
}

// A direction held for a second update digs, waits out the dig pause or moves.
void TryMove(Program& p, RoundState& r, int16_t player, int16_t newX, int16_t newY, uint8_t newDirection,
             int16_t keyBits) {
  Tank& t = r.Tanks[player];
  const Tank& other = r.Tanks[3 - player];
  // Ground is tested before the other tank: a blocked step sounds a bump, while a step too close
  // to the other tank ends silently.
  if (!TankFootprintFits(p, newX, newY, newDirection)) {
    QueueSound(p, r, SoundBump);
    return;
  }
  if (TooClose(p, newX, newY, other)) return;
  const uint8_t c = ProbeObstacle(p, newX, newY, newDirection);
  // Digging takes this update and leaves the tank in place. If the next probe finds no class 1,
  // that update uses up the pause of 1 and the one after moves, so a dug pixel takes three
  // updates.
  if (c == 1) {
    QueueSound(p, r, SoundDig);
    DigFront(p, newX, newY, keyBits);
    t.Energy = Add(t.Energy, -DigCost);
    CountUp(p.Match.MetersDug[player]);
    t.DigPause = 1;
    return;
  }
  if (t.DigPause > 0) {
    t.DigPause = Add(t.DigPause, -1);
    return;
  }
  // Fire held while moving also clears the leading edge: fast digging.
  if (Held(p, player, Action::Fire)) {
    DigFront(p, newX, newY, keyBits);
    CountUp(p.Match.MetersDug[player]);
  }
  t.X = newX;
  t.Y = newY;
  t.Direction = newDirection;
  t.Energy = Add(t.Energy, -MoveCost);
  CountUp(p.Match.MetersTravelled[player]);
}

}  // namespace

void UpdateTank(Program& p, RoundState& r, int16_t player) {
  Tank& t = r.Tanks[player];
  const int16_t o = int16_t(3 - player);

  t.Energy = Add(t.Energy, -RunningCost);
  // Tested straight after the running cost. Energy spent further down may reach 0 or less, but
  // ClampAndDrawTanks raises it to 1, so the tank lives until a later running cost.
  if (t.Shield <= 0 || t.Energy <= 0) {
    DestroyTank(p, r, player, t.X, t.Y);
    return;
  }

  int16_t newX = t.X, newY = t.Y, keyBits = 0;
  // Firing comes before steering, so the shot takes the position and heading of the previous
  // update. Letting go clears the cooldown, and the next press fires at once.
  if (Held(p, player, Action::Fire))
    FireShot(p, r, player);
  else
    t.FireCooldown = 0;

  const bool up = Held(p, player, Action::Up), down = Held(p, player, Action::Down);
  // Opposite keys held together cancel out, so keyBits has at most one bit for each axis.
  if (up != down) {
    if (up) {
      keyBits = int16_t(keyBits + KeyBitUp);
      newY = Add(newY, -1);
    } else {
      keyBits = int16_t(keyBits + KeyBitDown);
      newY = Add(newY, 1);
    }
  }
  const bool right = Held(p, player, Action::Right), left = Held(p, player, Action::Left);
  if (right != left) {
    if (right) {
      keyBits = int16_t(keyBits + KeyBitRight);
      newX = Add(newX, 1);
    } else {
      keyBits = int16_t(keyBits + KeyBitLeft);
      newX = Add(newX, -1);
    }
  }

  uint8_t newDirection = uint8_t(t.Direction);
  if (keyBits == 0) {
    t.DirectionHeld = false;
  } else {
    newDirection = DirectionOfKeys[keyBits];
    // The tank turns on the spot only if the turned outline fits. If not, it keeps its heading,
    // and TryMove may still take the new one together with a step.
    if (newDirection != t.Direction && TankFootprintFits(p, t.X, t.Y, newDirection))
      t.Direction = newDirection;
    // The first update with a direction held only turns, because DirectionHeld is set after this
    // test. A change of heading without letting go moves at once.
    if (t.DirectionHeld) TryMove(p, r, player, newX, newY, newDirection, keyBits);
    t.DirectionHeld = true;
  }

  // Measured after any move, and in effect a square: differences of 14 and 14 give 14 and count as
  // inside, 15 and 0 do not. The own base refills energy and shield, the other base energy alone.
  if (DistanceBetween(p, t.X, t.Y, t.BaseX, t.BaseY) < BaseRadius) {
    AddCapped(t.Energy, OwnBaseEnergy, FullEnergy);
    AddCapped(t.Shield, OwnBaseShield, FullShield);
  }
  const Tank& other = r.Tanks[o];
  if (DistanceBetween(p, t.X, t.Y, other.BaseX, other.BaseY) < BaseRadius)
    AddCapped(t.Energy, OtherBaseEnergy, FullEnergy);
}

bool TankFootprintFits(const Program& p, int16_t x, int16_t y, uint8_t direction) {
  return ProbeObstacle(p, x, y, direction) <= HighestPassableClass;
}

// Makes the first two tests of TryMove without changing anything. True may still mean that the
// tank has to dig or wait first.
bool TankMayStep(const Program& p, const RoundState& r, int16_t player, uint8_t direction) {
  const Tank& t = r.Tanks[player];
  const int16_t x = Add(t.X, DirectionDX[direction & 7]), y = Add(t.Y, DirectionDY[direction & 7]);
  return TankFootprintFits(p, x, y, direction) && !TooClose(p, x, y, r.Tanks[3 - player]);
}

bool UpdateStatic(Program& p, RoundState& r, int16_t player) {
  Tank& t = r.Tanks[player];
  // Energy must be at least 1 for these draws, which ClampAndDrawTanks sees to earlier in the
  // frame. At 2500 the chance is 25 in 2500, or 1 in 100 per call; at 800 it is 80 in 800, or 1 in
  // 10. The length drawn may be 0, which shows nothing.
  if (t.Energy < StaticEnergy) {
    if (t.Energy < FrequentStaticEnergy) {
      if (Random(p, t.Energy) < 80) t.StaticFrames = Random(p, 5);
    } else if (Random(p, t.Energy) < 25) {
      t.StaticFrames = Random(p, 4);
    }
  }
  const bool shows = t.StaticFrames > 0;
  if (shows) t.StaticFrames = Add(t.StaticFrames, -1);
  return shows;
}

// A diagonal sets two bits and so clears two edges around the same new centre.
void DigFront(Program& p, int16_t x, int16_t y, int16_t keyBits) {
  if (keyBits & KeyBitUp) ClearEdge(p, x, y, 0, -1);
  if (keyBits & KeyBitDown) ClearEdge(p, x, y, 0, 1);
  if (keyBits & KeyBitRight) ClearEdge(p, x, y, 1, 0);
  if (keyBits & KeyBitLeft) ClearEdge(p, x, y, -1, 0);
}

void ClearDirtPixel(Program& p, int16_t x, int16_t y) {
  const uint8_t c = GetWorldPixel(p.World, x, y);
  // Other colours stay, so digging leaves the base walls of 9 and 10 standing.
  if (c == 6 || c == 8) SetWorldPixel(p.World, x, y, 0);
}
