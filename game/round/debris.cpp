/*
 * Runs bursts of coloured pixels through the world map and starts the end of a round when a tank
 * is destroyed. SpawnDebrisBurst fills a slot between 1 and BurstSlots, and each UpdateDebris call
 * erases, ages and moves the active bursts. DestroyTank spawns four bursts and sets the countdown
 * that the frame loop runs down to end the round.
 */
#include "game/round/debris.h"

#include "game/state/round_state.h"
#include "game/round/sound.h"
#include "game/round/tank_sprites.h"
#include "game/state/program.h"

namespace {

constexpr uint8_t ParticleColour = 12;
constexpr int16_t ExplosionLifetimes[4] = {24, 20, 16, 12};
constexpr int16_t ExplosionParticles = 40;
// A burst of lifetime 24 is erased on its 25th update, in the same frame in which this countdown
// reaches 0.
constexpr int16_t RoundEndFrames = 25;

// Pixel of a fixed-point coordinate: 1/32 pixel, taken unsigned.
int16_t PixelOf(int16_t v) { return int16_t(uint16_t(v) >> 5); }

// Second draw minus first, -31..31.
int16_t RandomVelocity(Program& p) {
  const int16_t first = Random(p, 32);
  const int16_t second = Random(p, 32);
  return int16_t(second - first);
}

// A particle may cross colours 6 and 8, which ClearDirtPixel also digs, and erasing it leaves 0
// there, so bursts carve the dirt.
bool Passable(uint8_t c) { return c == 0 || c == 6 || c == 8 || c == ParticleColour; }

void EraseParticles(Program& p, const DebrisBurst& b) {
  for (int j = 1; j <= b.ParticleCount; ++j) {
    const Particle& q = b.Particles[j];
    // X is -1 once a particle has struck something; its last pixel was erased before that move.
    if (q.X != -1) SetWorldPixel(p.World, PixelOf(q.X), PixelOf(q.Y), 0);
  }
}

void MoveParticles(Program& p, DebrisBurst& b) {
  for (int j = 1; j <= b.ParticleCount; ++j) {
    Particle& q = b.Particles[j];
    if (q.X == -1) continue;
    q.X = int16_t(int32_t(q.X) + q.VX);
    q.Y = int16_t(int32_t(q.Y) + q.VY);
    const int16_t px = PixelOf(q.X), py = PixelOf(q.Y);
    if (Passable(GetWorldPixel(p.World, px, py)))
      SetWorldPixel(p.World, px, py, ParticleColour);
    else
      q.X = -1;
  }
}

}  // namespace

void SpawnDebrisBurst(Program& p, RoundState& r, int16_t x, int16_t y, int16_t lifetime, int16_t count) {
  int16_t i = int16_t(r.BurstCount + 1);
  for (int16_t k = 1; k <= r.BurstCount; ++k)
    if (!r.Bursts[k].Active) {
      i = k;
      break;
    }
  // KEPT: taking the last slot of the range still grows it, leaving an inactive slot on top.
  if (i >= r.BurstCount && r.BurstCount < BurstSlots) r.BurstCount = int16_t(r.BurstCount + 1);
  // With BurstSlots bursts active, i is BurstSlots + 1 and the new burst is dropped.
  if (i > BurstSlots) return;
  DebrisBurst& b = r.Bursts[i];
  b.Active = true;
  b.ParticleCount = count;
  b.Lifetime = lifetime;
  b.Age = 0;
  for (int j = 1; j <= count; ++j) {
    Particle& q = b.Particles[j];
    q.X = int16_t(int32_t(x) * 32);
    q.Y = int16_t(int32_t(y) * 32);
    q.VX = RandomVelocity(p);
    q.VY = RandomVelocity(p);
  }
}

void UpdateDebris(Program& p, RoundState& r) {
  if (r.BurstCount <= 0) return;
  const int16_t n = r.BurstCount;
  for (int16_t i = 1; i <= n; ++i) {
    DebrisBurst& b = r.Bursts[i];
    if (!b.Active) continue;
    EraseParticles(p, b);
    if (b.Age == b.Lifetime) {
      b.Active = false;
      // When the top slot ends, free slots below it go too, so BurstCount stops at an active one
      // or 0.
      if (i == r.BurstCount)
        while (r.BurstCount > 0 && !r.Bursts[r.BurstCount].Active) r.BurstCount = int16_t(r.BurstCount - 1);
      continue;
    }
    b.Age = int16_t(b.Age + 1);
    MoveParticles(p, b);
  }
}

void DestroyTank(Program& p, RoundState& r, int16_t player, int16_t x, int16_t y) {
  // ResetRound sets -1; from the first destruction on, the survivor cannot die, so a round yields
  // one win at most.
  if (r.EndCountdown >= 0) return;
  const Tank& t = r.Tanks[player];
  // Set 2 + player is the erase mask. A shot kills after the tanks were drawn, so without this the
  // wreck would show in this frame's views.
  DrawTank(p, t.X, t.Y, uint8_t(2 + player), uint8_t(t.Direction));
  QueueSound(p, r, SoundExplosion);
  for (const int16_t lifetime : ExplosionLifetimes) SpawnDebrisBurst(p, r, x, y, lifetime, ExplosionParticles);
  r.EndCountdown = RoundEndFrames;
  p.Match.Alive[player] = false;
}
