/*
 * Fires, moves and paints the shots of both tanks, held in fixed slots per player where X of -1
 * means free. MoveShots finds collisions by reading world pixels, so the tanks must be drawn
 * before it runs. DrawShots and EraseShots must see the same positions, with no move between them,
 * or painted pixels would stay in the world.
 */
#include "game/round/shots.h"

#include <cstdlib>

#include "game/round/debris.h"
#include "game/round/match_counters.h"
#include "game/rules.h"
#include "game/state/round_state.h"
#include "game/round/sound.h"
#include "game/round/tank_sprites.h"
#include "game/state/program.h"

namespace {

constexpr uint8_t HeadColour = 12, TrailColour = 4;

int16_t Add(int16_t a, int32_t b) { return int16_t(int32_t(a) + b); }

int16_t DistanceTo(const Program& p, int16_t x, int16_t y, const Tank& t) {
  return Distance(p, int16_t(std::abs(int32_t(x) - t.X)), int16_t(std::abs(int32_t(y) - t.Y)));
}

// Damages the other tank; the shot ends either way.
void HitTank(Program& p, RoundState& r, int16_t shooter, int16_t x, int16_t y, int16_t dx, int16_t dy) {
  // The players are 1 and 2, so 3 - shooter names the other one.
  const int16_t victim = int16_t(3 - shooter);
  Tank& t = r.Tanks[victim];
  CountUp(p.Match.ShotsHit[shooter]);
  t.Shield = Add(t.Shield, -HitDamage);
  r.MeterPhase = 2;
  if (t.Shield > 0) {
    // The burst starts one step back along the shot's path, not on the struck pixel.
    SpawnDebrisBurst(p, r, Add(x, -dx), Add(y, -dy), 7, 20);
    QueueSound(p, r, SoundTankHit);
  } else {
    // A fatal hit explodes two pixels further along the path, towards the tank's inside.
    DestroyTank(p, r, victim, Add(x, 2 * dx), Add(y, 2 * dy));
  }
}

// Four one-pixel steps; returns false when the shot has struck something.
bool MoveShot(Program& p, RoundState& r, int16_t player, Shot& s) {
  const int16_t dx = DirectionDX[s.Direction & 7], dy = DirectionDY[s.Direction & 7];
  const Tank& own = r.Tanks[player];
  const Tank& other = r.Tanks[3 - player];
  int16_t x = s.X, y = s.Y;
  for (int step = 0; step < ShotSubSteps; ++step) {
    x = Add(x, dx);
    y = Add(y, dy);
    const uint8_t c = GetWorldPixel(p.World, x, y);
    // Debris particles share HeadColour, so shots fly through them. Shots were erased in the frame
    // before and do not meet each other.
    if (c == 0 || c == HeadColour) continue;
    // A shot starts at its own tank's centre and must pass that tank's pixels; whatever else lies
    // within this clearance is ignored too.
    if (DistanceTo(p, x, y, own) <= ShotOwnClearance) continue;
    // Nearness to the other tank's centre decides a hit, not the colour of the struck pixel.
    if (DistanceTo(p, x, y, other) < ShotHitRadius) {
      HitTank(p, r, player, x, y, dx, dy);
    } else {
      SpawnDebrisBurst(p, r, Add(x, -dx), Add(y, -dy), 3, 7);
      QueueSound(p, r, SoundWallHit);
    }
    return false;
  }
  // The position is stored only after the last step; a shot that struck keeps its old one until
  // MoveShots frees the slot.
  s.X = x;
  s.Y = y;
  return true;
}

// Head and trail of every flying shot set to the given colours.
void PaintShots(Program& p, RoundState& r, uint8_t head, uint8_t trail) {
  for (int16_t player = 1; player <= 2; ++player)
    for (int i = 1; i <= ShotSlots; ++i) {
      const Shot& s = r.Shots[player][i];
      if (s.X == -1) continue;
      SetWorldPixel(p.World, s.X, s.Y, head);
      SetWorldPixel(p.World, Add(s.X, -DirectionDX[s.Direction & 7]), Add(s.Y, -DirectionDY[s.Direction & 7]),
                    trail);
    }
}

}  // namespace

void FireShot(Program& p, RoundState& r, int16_t player) {
  Tank& t = r.Tanks[player];
  // With Fire held, one call shoots and sets 1 and the next counts down to 0, so shots leave on
  // every second update.
  if (t.FireCooldown > 0) {
    t.FireCooldown = Add(t.FireCooldown, -1);
    return;
  }
  // Counted by the key, whether or not a slot is free.
  CountUp(p.Match.ShotsFired[player]);
  // The first free slot is taken; with none free there is no sound and no energy cost, but the
  // cooldown still starts.
  for (int i = 1; i <= ShotSlots; ++i) {
    Shot& s = r.Shots[player][i];
    if (s.X != -1) continue;
    QueueSound(p, r, SoundFire);
    s.X = t.X;
    s.Y = t.Y;
    s.Direction = uint8_t(t.Direction);
    t.Energy = Add(t.Energy, -ShotCost);
    break;
  }
  t.FireCooldown = 1;
}

void MoveShots(Program& p, RoundState& r) {
  for (int16_t player = 1; player <= 2; ++player)
    for (int i = 1; i <= ShotSlots; ++i) {
      Shot& s = r.Shots[player][i];
      if (s.X != -1 && !MoveShot(p, r, player, s)) s.X = -1;
    }
}

void DrawShots(Program& p, RoundState& r) { PaintShots(p, r, HeadColour, TrailColour); }

void EraseShots(Program& p, RoundState& r) { PaintShots(p, r, 0, 0); }
