// Debris bursts carving the world, and the destruction of a tank.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "game/round/debris.h"
#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "support/game_machine.h"
#include "support/world_paint.h"

namespace {

// Starts each test from a world of colour 0 with two live tanks at full energy and shield, at x
// 200 and 400 on y 200. The generator is seeded last, so the draws of a test do not depend on what
// the base set-up drew.
struct Debris : TankActionTest {
  void SetUp() override {
    TankActionTest::SetUp();
    FillWorld(p, 0x00);
    for (int i = 1; i <= 2; ++i) {
      Tank& t = r.Tanks[i];
      t.X = int16_t(200 * i), t.Y = 200, t.Direction = int16_t(i == 1 ? 2 : 6);
      t.Energy = t.Shield = FullEnergy;
      t.BaseX = int16_t(i == 1 ? 40 : 980), t.BaseY = 470;
      p.Match.Alive[i] = true;
    }
    SeedRandom(p.Rng, 7);
  }
  // A burst of one particle with a chosen velocity.
  void OneParticle(int16_t x, int16_t y, int16_t vx, int16_t vy, int16_t lifetime) {
    // The spawn still makes its random draws; only the velocity is replaced afterwards. Indexing
    // by BurstCount finds the new burst only if it took the top slot, so no lower slot may be free
    // here.
    SpawnDebrisBurst(p, r, x, y, lifetime, 1);
    r.Bursts[r.BurstCount].Particles[1].VX = vx;
    r.Bursts[r.BurstCount].Particles[1].VY = vy;
  }
};

TEST_F(Debris, VelocityIsTheSecondDrawMinusTheFirstVxThenVy) {
  // Drawing from a copy repeats the sequence the spawn will use. Separate declarators keep the
  // draws in order; both calls in one expression could run in either order.
  RandomSource copy = p.Rng;
  SpawnDebrisBurst(p, r, 300, 250, 3, 7);
  const DebrisBurst& b = r.Bursts[1];
  for (int j = 1; j <= 7; ++j) {
    const int16_t a = Random(copy, 32), vx = int16_t(Random(copy, 32) - a);
    const int16_t c = Random(copy, 32), vy = int16_t(Random(copy, 32) - c);
    EXPECT_EQ(b.Particles[j].VX, vx);
    EXPECT_EQ(b.Particles[j].VY, vy);
    EXPECT_EQ(b.Particles[j].X, 300 * 32);
    EXPECT_EQ(b.Particles[j].Y, 250 * 32);
  }
  EXPECT_EQ(p.Rng.State, copy.State) << "four draws per particle, nothing else";
}

TEST_F(Debris, ALifetimeThreeBurstHollowsOutDirt) {
  FillWorld(p, 0x66);
  const int16_t x = 300, y = 250;
  SpawnDebrisBurst(p, r, x, y, 3, 7);
  // A set, because several particles can land on one pixel and the final count needs distinct
  // pixels.
  std::set<std::pair<int, int>> reached;
  for (int update = 1; update <= 3; ++update) {
    UpdateDebris(p, r);
    for (int j = 1; j <= 7; ++j) {
      const Particle& q = r.Bursts[1].Particles[j];
      ASSERT_NE(q.X, -1) << "dirt never stops a particle";
      // Positions are in 1/32 pixel and the shift rounds down, also for leftward moves: 300 * 32 -
      // 31 = 9569 gives pixel 299.
      const int px = (x * 32 + update * r.Bursts[1].Particles[j].VX) >> 5;
      const int py = (y * 32 + update * r.Bursts[1].Particles[j].VY) >> 5;
      EXPECT_EQ(GetWorldPixel(p.World, int16_t(px), int16_t(py)), 12);
      reached.insert({px, py});
    }
  }
  // The third update still draws; the fourth erases the last pixels and frees the slot.
  EXPECT_EQ(r.BurstCount, 1);
  UpdateDebris(p, r);
  EXPECT_FALSE(r.Bursts[1].Active);
  EXPECT_EQ(r.BurstCount, 0);
  for (auto [px, py] : reached) EXPECT_EQ(GetWorldPixel(p.World, int16_t(px), int16_t(py)), 0);
  EXPECT_EQ(GetWorldPixel(p.World, x, y), 0) << "the centre, where all particles start";
  // The centre is cleared even if no move landed on it. Three moves of at most 31/32 pixel stay
  // within 3 pixels, so the 5 pixel margin holds the whole burst.
  reached.insert({x, y});
  EXPECT_EQ(CountColour(p, x - 5, y - 5, x + 5, y + 5, 0), int(reached.size())) << "only what was reached";
  EXPECT_EQ(CountColour(p, x - 5, y - 5, x + 5, y + 5, 12), 0);
}

TEST_F(Debris, ParticlesPassOpenDirtAndDebrisAndStopAtEverythingElse) {
  for (uint8_t colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(int(colour));
    const bool passes = colour == 0 || colour == 6 || colour == 8 || colour == 12;
    FillWorld(p, 0x00);
    // The previous colour's burst still has lifetime left. With the count at 0 the next one goes
    // into slot 1 again, which the checks below read.
    r.BurstCount = 0;
    SetWorldPixel(p.World, 299, 250, colour);
    OneParticle(300, 250, -31, 0, 5);  // the first move lands on x = 299
    UpdateDebris(p, r);
    const Particle& q = r.Bursts[1].Particles[1];
    EXPECT_EQ(q.X == -1, !passes);
    EXPECT_EQ(GetWorldPixel(p.World, 299, 250), passes ? 12 : colour);
    // A moving particle goes on to 9538 / 32, pixel 298, and clears 299 behind it. A stopped one
    // must leave the obstacle's colour alone.
    UpdateDebris(p, r);
    EXPECT_EQ(GetWorldPixel(p.World, 299, 250), passes ? 0 : colour) << "a stopped particle leaves no pixel";
    EXPECT_EQ(q.X == -1, !passes);
  }
}

TEST_F(Debris, LifetimeLMovesLTimesAndEndsInUpdateLPlusOne) {
  OneParticle(300, 250, 31, 0, 3);
  // The first move stays in pixel 300, as 9631 / 32 rounds down to 300; 9662 gives 301 and 9693
  // gives 302.
  const int16_t xs[] = {300, 301, 302};  // 9600 + 31, + 62, + 93 in 1/32 pixel
  for (int update = 0; update < 3; ++update) {
    UpdateDebris(p, r);
    EXPECT_EQ(GetWorldPixel(p.World, xs[update], 250), 12);
    EXPECT_EQ(CountColour(p, 295, 245, 305, 255, 12), 1);
  }
  UpdateDebris(p, r);
  EXPECT_EQ(CountColour(p, 295, 245, 305, 255, 12), 0);
  EXPECT_FALSE(r.Bursts[1].Active);
}

TEST_F(Debris, ThirtyFirstBurstIsDropped) {
  for (int i = 1; i <= BurstSlots; ++i) SpawnDebrisBurst(p, r, 300, 250, 10, 2);
  EXPECT_EQ(r.BurstCount, 30);
  // An unchanged generator shows that the full table is noticed before any draw, so a dropped
  // burst does not shift later random numbers.
  const uint64_t rng = p.Rng.State;
  SpawnDebrisBurst(p, r, 400, 250, 10, 40);
  EXPECT_EQ(r.BurstCount, 30);
  EXPECT_EQ(p.Rng.State, rng);
  for (int i = 1; i <= BurstSlots; ++i) EXPECT_EQ(r.Bursts[i].ParticleCount, 2);
}

TEST_F(Debris, NewBurstTakesTheLowestFreeSlotAndGrowsTheRangeFromItsTop) {
  struct Case {
    int16_t count;
    bool active[4];  // slots 1..4 before the spawn
    int16_t slot, countAfter;
  };
  // The range grows by one unless the slot taken lies below its top. With count 3 and slots 1 and
  // 2 active, slot 3 is taken and the count still becomes 4; with slot 2 free between active ones
  // it stays 3.
  const Case cases[] = {
      {0, {false, false, false, false}, 1, 1},
      {2, {true, true, false, false}, 3, 3},
      {3, {true, false, true, false}, 2, 3},
      {3, {true, true, false, false}, 3, 4},  // the last slot of the range: slot 4 stays inactive
      {4, {true, true, true, false}, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    RoundState fresh;
    // A fresh state removes the bursts and flags of the case before.
    r = fresh;
    for (int i = 0; i < 4; ++i) r.Bursts[i + 1].Active = c.active[i];
    r.BurstCount = c.count;
    SpawnDebrisBurst(p, r, 300, 250, 5, 3);
    EXPECT_EQ(r.BurstCount, c.countAfter);
    EXPECT_TRUE(r.Bursts[c.slot].Active);
    EXPECT_EQ(r.Bursts[c.slot].ParticleCount, 3);
    if (c.countAfter > c.count && c.countAfter > c.slot) {
      EXPECT_FALSE(r.Bursts[c.countAfter].Active);
    }
  }
}

TEST_F(Debris, RangeShrinksPastInactiveSlotsWhenItsTopEnds) {
  // Lifetimes 3, 1 and 2 end in updates 4, 2 and 3. Slot 2 ends below the top and leaves the count
  // at 3; when slot 3 ends, the count passes both and drops to 1.
  SpawnDebrisBurst(p, r, 300, 250, 3, 2);
  SpawnDebrisBurst(p, r, 300, 250, 1, 2);
  SpawnDebrisBurst(p, r, 300, 250, 2, 2);
  const int16_t expected[] = {3, 3, 1, 0};  // slot 2 ends first, then slot 3 takes 2 with it
  for (int16_t count : expected) {
    UpdateDebris(p, r);
    EXPECT_EQ(r.BurstCount, count);
  }
  EXPECT_EQ(CountColour(p, 290, 240, 310, 260, 12), 0);
}

TEST_F(Debris, AnInactiveSlotAtTheTopKeepsTheRangeFromShrinking) {
  for (int i = 1; i <= 3; ++i) SpawnDebrisBurst(p, r, 300, 250, int16_t(i), 2);
  // Clearing the flag by hand leaves the count at 3, a free slot at the top of the range. Only a
  // burst ending in the top slot shrinks the range, and slot 4 never holds one.
  r.Bursts[3].Active = false;
  SpawnDebrisBurst(p, r, 300, 250, 3, 2);  // takes slot 3, leaves slot 4 free on top
  ASSERT_EQ(r.BurstCount, 4);
  const int16_t expected[] = {4, 4, 4, 4, 4};  // slots 1..3 end, but slot 4 never does
  for (int16_t count : expected) {
    UpdateDebris(p, r);
    EXPECT_EQ(r.BurstCount, count);
  }
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(r.Bursts[i].Active);
}

TEST_F(Debris, RunningOutOfEnergyBlowsUpAtTheTanksCentre) {
  for (bool byShield : {false, true}) {
    SCOPED_TRACE(byShield);
    // A countdown of -1 means that no end is pending; without this reset the second pass would
    // find the round already ending and destroy nothing.
    r.BurstCount = 0, r.EndCountdown = -1;
    p.Match.Alive[1] = true;
    Tank& t = r.Tanks[1];
    t.X = 300, t.Y = 250, t.Direction = 3;
    // One update costs 2 energy, so 2 reaches zero at once. The other value stays at 500, so each
    // pass has a single cause.
    t.Energy = byShield ? 500 : 2;
    t.Shield = byShield ? 0 : 500;
    DrawTank(p, 300, 250, 1, 3);
    UpdateTank(p, r, 1);
    EXPECT_FALSE(p.Match.Alive[1]);
    EXPECT_TRUE(p.Match.Alive[2]);
    EXPECT_EQ(r.EndCountdown, 25);
    EXPECT_EQ(ProbeObstacle(p, 300, 250, 3), 0) << "erased from the world";
    EXPECT_EQ(r.SoundQueue[1], 1000) << "the explosion sound";
    ASSERT_EQ(r.BurstCount, 4);
    const int16_t lifetimes[] = {24, 20, 16, 12};
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(r.Bursts[i].Lifetime, lifetimes[i - 1]);
      EXPECT_EQ(r.Bursts[i].ParticleCount, 40);
      for (int j = 1; j <= 40; ++j) EXPECT_EQ(r.Bursts[i].Particles[j].X, 300 * 32);
      EXPECT_EQ(r.Bursts[i].Particles[40].Y, 250 * 32);
    }
  }
}

TEST_F(Debris, ASecondDestructionInTheRoundIsIgnored) {
  DestroyTank(p, r, 1, 200, 200);
  ASSERT_EQ(r.EndCountdown, 25);
  // A value other than 25 shows whether the second destruction restarts the countdown.
  r.EndCountdown = 3;
  DrawTank(p, 400, 200, 2, r.Tanks[2].Direction);
  const uint64_t rng = p.Rng.State;
  DestroyTank(p, r, 2, 400, 200);
  EXPECT_TRUE(p.Match.Alive[2]);
  EXPECT_EQ(r.EndCountdown, 3);
  EXPECT_EQ(r.BurstCount, 4);
  EXPECT_EQ(p.Rng.State, rng);
  EXPECT_EQ(ProbeObstacle(p, 400, 200, uint8_t(r.Tanks[2].Direction)), 3) << "still in the world";
  // Zero still counts as a round that is ending.
  r.EndCountdown = 0;  // the round's last frame
  DestroyTank(p, r, 2, 400, 200);
  EXPECT_TRUE(p.Match.Alive[2]);
  EXPECT_EQ(r.BurstCount, 4);

  // A tank run dry while the round ends can no longer act, but lives on.
  Tank& t = r.Tanks[2];
  // The update takes its 2 energy and leaves -1, not clamped to 0. Fire and Left are held so that
  // the unchanged X and the empty shot slot prove that the keys did nothing.
  t.Energy = 1;
  p.Keyboard.KeyDown[KeyOf(Seat::Green, Action::Fire).Make] = 1;
  p.Keyboard.KeyDown[KeyOf(Seat::Green, Action::Left).Make] = 1;
  t.DirectionHeld = true;
  UpdateTank(p, r, 2);
  EXPECT_TRUE(p.Match.Alive[2]);
  EXPECT_EQ(t.X, 400);
  EXPECT_EQ(t.Energy, -1);
  EXPECT_EQ(r.Shots[2][1].X, -1);
  EXPECT_EQ(p.Match.ShotsFired[2], 0);
}

}  // namespace
