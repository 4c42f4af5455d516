// Shots: firing, flight through the world, hits on walls and tanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "game/round/debris.h"
#include "game/state/round_state.h"
#include "game/round/shots.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "support/game_machine.h"
#include "support/world_paint.h"

namespace {

// Sets up two tanks in open ground and lets tests fire or place shots, run them for single frames
// and inspect the world, shields, bursts and sounds. ShotFrame keeps the order the shots rely on:
// tanks in, move, draw, tanks out, erase. Players, shot slots and bursts are numbered from 1, and
// a shot with X of -1 is an empty slot. Tests that repeat a scene in a loop must reset the burst
// count and the cooldown or counters they use, because the fixture is set up only once per test.
struct Shots : TankActionTest {
  void SetUp() override {
    TankActionTest::SetUp();
    // Open space inside a rock border, which stops every shot.
    for (int16_t y = 0; y < WorldHeight; ++y) std::memset(WorldRow(p.World, y), 0x77, WorldRowBytes);
    FillBox(p, 8, 8, WorldWidth - 9, WorldHeight - 9, 0);
    Place(1, 200, 200, 2);
    Place(2, 600, 300, 6);
    r.Tanks[1].BaseX = 40, r.Tanks[1].BaseY = 40;
    r.Tanks[2].BaseX = 980, r.Tanks[2].BaseY = 470;
    p.Match.Alive[1] = p.Match.Alive[2] = true;
    // A fixed seed makes each run draw the same random numbers.
    SeedRandom(p.Rng, 99);
  }
  // Also refills energy and shield, so a test that wants a weak tank must lower the shield after
  // calling this. Alive and the fire cooldown stay as they were.
  void Place(int player, int16_t x, int16_t y, int16_t direction) {
    Tank& t = r.Tanks[player];
    t.X = x, t.Y = y, t.Direction = direction;
    t.Energy = t.Shield = FullEnergy;
  }
  // Writes the slot directly, bypassing FireShot: no energy is spent, no cooldown starts and
  // ShotsFired does not count it.
  void Aim(int player, int slot, int16_t x, int16_t y, uint8_t direction) {
    r.Shots[player][slot] = Shot{x, y, direction};
  }
  // The part of a frame around the shots: live tanks in the world while shots move.
  void ShotFrame() {
    for (int16_t i = 1; i <= 2; ++i)
      if (p.Match.Alive[i]) DrawTank(p, r.Tanks[i].X, r.Tanks[i].Y, uint8_t(i), uint8_t(r.Tanks[i].Direction));
    MoveShots(p, r);
    DrawShots(p, r);
    for (int16_t i = 1; i <= 2; ++i) DrawTank(p, r.Tanks[i].X, r.Tanks[i].Y, uint8_t(2 + i), uint8_t(r.Tanks[i].Direction));
    // Erasing comes last, so a frame leaves no head or trail pixels in the world for the next one
    // to meet.
    EraseShots(p, r);
  }
  // Particle positions are in 1/32 pixel, so x = 230 is stored as 7360. They still equal the
  // starting point because ShotFrame does not move debris.
  void ExpectBurst(int slot, int16_t x, int16_t y, int16_t lifetime, int16_t count) {
    const DebrisBurst& b = r.Bursts[slot];
    EXPECT_TRUE(b.Active);
    EXPECT_EQ(b.Lifetime, lifetime);
    EXPECT_EQ(b.ParticleCount, count);
    EXPECT_EQ(b.Particles[1].X, x * 32);
    EXPECT_EQ(b.Particles[1].Y, y * 32);
  }
};

TEST_F(Shots, FireShotPlacesAShotAtTheTank) {
  r.Tanks[1].Direction = 3;
  FireShot(p, r, 1);
  const Shot& s = r.Shots[1][1];
  EXPECT_EQ(s.X, 200);
  EXPECT_EQ(s.Y, 200);
  EXPECT_EQ(s.Direction, 3);
  EXPECT_EQ(r.Tanks[1].Energy, FullEnergy - 60);
  EXPECT_EQ(r.Tanks[1].FireCooldown, 1);
  EXPECT_EQ(p.Match.ShotsFired[1], 1);
  EXPECT_EQ(r.SoundQueue[1], 5000) << "the fire sound";
  EXPECT_EQ(r.Shots[1][2].X, -1);
}

TEST_F(Shots, HeldFireShootsEveryOtherFrameIntoSixSlotsAndStillCounts) {
  // The key stays down for all 14 frames and no shot is moved, so slots fill up and never empty.
  // Shots leave on odd frames: one by frame 1, two by frame 3, six by frame 11. The try on frame
  // 13 finds no slot but still raises ShotsFired to 7.
  p.Keyboard.KeyDown[KeyOf(Seat::Blue, Action::Fire).Make] = 1;
  for (int frame = 1; frame <= 14; ++frame) {
    UpdateTank(p, r, 1);
    int flying = 0;
    for (int i = 1; i <= ShotSlots; ++i) flying += r.Shots[1][i].X != -1;
    EXPECT_EQ(flying, std::min(6, (frame + 1) / 2)) << frame;
    EXPECT_EQ(p.Match.ShotsFired[1], (frame + 1) / 2);
  }
  // Each frame costs 2 and each real shot 60, so 28 + 360 = 388 is gone.
  EXPECT_EQ(r.Tanks[1].Energy, FullEnergy - 14 * 2 - 6 * 60) << "the seventh press fires nothing";
  // One frame without the key resets the cooldown: the next press fires at once.
  r.Shots[1][3].X = -1;
  p.Keyboard.KeyDown[KeyOf(Seat::Blue, Action::Fire).Make] = 0;
  UpdateTank(p, r, 1);
  p.Keyboard.KeyDown[KeyOf(Seat::Blue, Action::Fire).Make] = 1;
  UpdateTank(p, r, 1);
  EXPECT_NE(r.Shots[1][3].X, -1);
  EXPECT_EQ(p.Match.ShotsFired[1], 8);

  p.Match.ShotsFired[1] = 32767;
  // All six slots are full again here, and the cooldown is cleared so that the call gets as far as
  // the counter.
  r.Tanks[1].FireCooldown = 0;
  FireShot(p, r, 1);
  EXPECT_EQ(p.Match.ShotsFired[1], 32767) << "the counter stops instead of wrapping";
}

TEST_F(Shots, FlyFourPixelsPerFrameUntilAnythingButOpenOrDebris) {
  for (uint8_t solid : {6, 8, 7, 9, 1, 14}) {
    SCOPED_TRACE(int(solid));
    // Six materials share one fixture, so ground, bursts and sounds are cleared for each pass. The
    // box covers the previous wall.
    FillBox(p, 100, 100, 400, 300, 0);
    FillBox(p, 231, 190, 231, 210, solid);
    SetWorldPixel(p.World, 215, 200, 12);  // debris does not stop a shot
    r.BurstCount = 0;
    r.Bursts[1] = DebrisBurst{};
    std::memset(r.SoundQueue, 0, sizeof r.SoundQueue);
    FireShot(p, r, 1);
    for (int frame = 1; frame <= 7; ++frame) {
      ShotFrame();
      ASSERT_EQ(r.Shots[1][1].X, 200 + 4 * frame);
      ASSERT_EQ(r.Shots[1][1].Y, 200);
    }
    // Seven frames bring the shot to 228. In the eighth it passes 229 and 230 and meets the wall
    // at 231, so the burst starts at 230, the last open pixel. The path is tested pixel by pixel,
    // not just at every fourth.
    ShotFrame();
    EXPECT_EQ(r.Shots[1][1].X, -1);
    EXPECT_EQ(r.BurstCount, 1);
    ExpectBurst(1, 230, 200, 3, 7);
    const uint16_t wallHit[9] = {0, 5000, 70, 0, 90, 0, 110, 0, 130};
    EXPECT_TRUE(std::equal(wallHit, wallHit + 9, r.SoundQueue));
    EXPECT_EQ(GetWorldPixel(p.World, 231, 200), solid) << "the shot itself digs nothing";
    EXPECT_EQ(p.Match.ShotsHit[1], 0);
    // FireShot set the cooldown and ShotFrame does not clear it, so without this the next pass
    // could not fire.
    r.Tanks[1].FireCooldown = 0;
  }
}

TEST_F(Shots, DrawPutsHeadAndTrailEraseClearsBoth) {
  FillBox(p, 280, 280, 320, 320, 6);
  // Direction 3 steps by (1, 1) and 6 by (-1, 0), so the trails lie at (299, 299) and (311, 290),
  // one step behind each head. Slots 2 and 6 also show that empty slots before them do not end the
  // drawing.
  Aim(1, 2, 300, 300, 3);
  Aim(2, 6, 310, 290, 6);
  DrawShots(p, r);
  EXPECT_EQ(GetWorldPixel(p.World, 300, 300), 12);
  EXPECT_EQ(GetWorldPixel(p.World, 299, 299), 4);
  EXPECT_EQ(GetWorldPixel(p.World, 310, 290), 12);
  EXPECT_EQ(GetWorldPixel(p.World, 311, 290), 4);
  EXPECT_EQ(GetWorldPixel(p.World, 301, 301), 6);
  EraseShots(p, r);
  for (auto [x, y] : {std::pair{300, 300}, {299, 299}, {310, 290}, {311, 290}})
    EXPECT_EQ(GetWorldPixel(p.World, int16_t(x), int16_t(y)), 0) << "dirt under a shot becomes a hole";
  EXPECT_EQ(GetWorldPixel(p.World, 301, 301), 6);
}

TEST_F(Shots, AnyPixelOfTheOtherTankIsAHitEvenAtTheEdges) {
  struct Case {
    int16_t tankX, tankY, tankDirection;
    int16_t shotX, shotY;
    uint8_t shotDirection;
    int16_t burstX, burstY;  // one step before the first tank pixel on the path
  };
  const Case cases[] = {
      {250, 202, 6, 240, 200, 2, 247, 200},  // along the left-facing tank's top track
      {300, 250, 1, 297, 240, 4, 297, 249},  // onto the diagonal tank's far-left track pixel
      {300, 250, 3, 310, 253, 6, 301, 253},  // onto the bottom corner of a down-right tank
      {300, 250, 0, 290, 260, 1, 297, 253},  // diagonally past the corner onto a track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tankDirection);
    FillBox(p, 100, 100, 400, 300, 0);
    r.BurstCount = 0;
    p.Match.ShotsHit[1] = 0;
    Place(2, c.tankX, c.tankY, c.tankDirection);
    r.MeterPhase = 1;
    Aim(1, 1, c.shotX, c.shotY, c.shotDirection);
    // Five frames are 20 pixels, enough for the longest approach here, which is nine steps; the
    // loop stops as soon as the shot is gone.
    for (int frame = 0; frame < 5 && r.Shots[1][1].X != -1; ++frame) ShotFrame();
    EXPECT_EQ(r.Shots[1][1].X, -1);
    EXPECT_EQ(p.Match.ShotsHit[1], 1);
    EXPECT_EQ(r.Tanks[2].Shield, FullEnergy - HitDamage);
    EXPECT_EQ(r.MeterPhase, 2);
    EXPECT_EQ(r.SoundQueue[1], 1000) << "the tank-hit sound";
    ExpectBurst(1, c.burstX, c.burstY, 7, 20);
  }
}

TEST_F(Shots, SolidPixelFourFromTheOtherTankIsAWall) {
  Place(2, 250, 200, 6);  // its gun tip is at x = 247
  SetWorldPixel(p.World, 246, 200, 7);
  // The shot passes 244 and 245 and is stopped at 246, which is 4 from the tank's centre at 250.
  // Only up to 3 counts as the tank, so the shield stays full.
  Aim(1, 1, 243, 200, 2);
  ShotFrame();
  EXPECT_EQ(r.Shots[1][1].X, -1);
  EXPECT_EQ(p.Match.ShotsHit[1], 0);
  EXPECT_EQ(r.Tanks[2].Shield, FullEnergy);
  ExpectBurst(1, 245, 200, 3, 7);
}

TEST_F(Shots, NearItsOwnTankAShotPassesEverything) {
  // Tank 2's gun reaches to x = 203, within 3 of tank 1: passed. At 204 it is a hit.
  Place(2, 206, 200, 6);
  FireShot(p, r, 1);
  // The first three steps, 201 to 203, are within the clearance and are not tested. The fourth
  // reaches 204, only 2 from tank 2's centre, and scores; the burst stays at 203.
  ShotFrame();
  EXPECT_EQ(p.Match.ShotsHit[1], 1);
  ExpectBurst(1, 203, 200, 7, 20);

  // Buried in rock, the first solid pixel beyond the clearance stops it as a wall.
  Place(2, 600, 300, 6);
  FillBox(p, 190, 190, 215, 210, 7);
  r.BurstCount = 0;
  r.Tanks[1].FireCooldown = 0;
  FireShot(p, r, 1);
  ShotFrame();
  EXPECT_EQ(r.Shots[1][1].X, -1);
  ExpectBurst(1, 203, 200, 3, 7);
  EXPECT_EQ(p.Match.ShotsHit[1], 1);
}

TEST_F(Shots, SolidGroundAtADestroyedTanksPlaceCountsAsAHit) {
  Place(2, 250, 200, 6);
  p.Match.Alive[2] = false;
  r.EndCountdown = 10;
  r.Tanks[2].Shield = 1000;
  FillBox(p, 248, 190, 260, 210, 6);
  Aim(1, 1, 245, 200, 2);
  // What was struck is decided by position, not by colour: dirt at 248 is 2 from the dead tank's
  // centre, so it counts as a hit and lowers the shield. MoveShots is called alone since no tank
  // needs drawing.
  MoveShots(p, r);
  EXPECT_EQ(r.Shots[1][1].X, -1);
  EXPECT_EQ(p.Match.ShotsHit[1], 1);
  EXPECT_EQ(r.Tanks[2].Shield, 1000 - HitDamage);
  EXPECT_EQ(r.BurstCount, 0) << "the destruction call does nothing while the round ends";
  EXPECT_EQ(r.EndCountdown, 10);
}

TEST_F(Shots, SeventhHitFromFullShieldDestroysBeyondTheImpact) {
  Place(2, 250, 200, 6);  // its gun tip is at x = 247
  for (int hit = 1; hit <= 6; ++hit) {
    Aim(1, 1, 245, 200, 2);
    ShotFrame();
    ASSERT_EQ(r.Shots[1][1].X, -1);
    EXPECT_EQ(r.Tanks[2].Shield, FullEnergy - hit * HitDamage);
  }
  EXPECT_EQ(r.Tanks[2].Shield, 648);
  EXPECT_TRUE(p.Match.Alive[2]);
  // The six ordinary hits left bursts of their own, so the destruction's four are looked up after
  // this count.
  const int16_t bursts = r.BurstCount;

  DrawTank(p, 250, 200, 2, 6);
  DrawTank(p, 200, 200, 1, 2);
  Aim(1, 1, 245, 200, 2);
  // Called without the rest of ShotFrame, which would take both tanks out of the world and leave
  // nothing for the probes below to tell apart.
  MoveShots(p, r);
  EXPECT_FALSE(p.Match.Alive[2]);
  EXPECT_TRUE(p.Match.Alive[1]);
  EXPECT_EQ(r.EndCountdown, 25);
  EXPECT_EQ(p.Match.ShotsHit[1], 7);
  EXPECT_EQ(r.BurstCount, bursts + 4);
  // The four bursts live 24, 20, 16 and 12 frames and start at 249, two pixels past the gun tip.
  // They replace the small hit burst, since the count rises by exactly four.
  for (int i = 1; i <= 4; ++i) ExpectBurst(bursts + i, 249, 200, int16_t(28 - 4 * i), 40);
  EXPECT_EQ(ProbeObstacle(p, 250, 200, 6), 0) << "the destroyed tank is already gone from the world";
  EXPECT_EQ(ProbeObstacle(p, 200, 200, 2), 3) << "the shooter stays";
}

TEST_F(Shots, WhenBothTanksTakeAFatalHitPlayerTwosTankBlowsUp) {
  Place(2, 250, 200, 6);
  r.Tanks[1].Shield = r.Tanks[2].Shield = 1000;
  Aim(1, 1, 245, 200, 2);
  Aim(2, 1, 205, 200, 6);
  // Both shots strike in the same MoveShots call. Tank 2's destruction starts the end of the
  // round, after which a second one does nothing: tank 1 loses its shield and the hit is counted,
  // but it stays alive and adds no bursts.
  ShotFrame();
  EXPECT_FALSE(p.Match.Alive[2]);
  EXPECT_TRUE(p.Match.Alive[1]);
  EXPECT_EQ(r.Tanks[1].Shield, 1000 - HitDamage);
  EXPECT_EQ(p.Match.ShotsHit[1], 1);
  EXPECT_EQ(p.Match.ShotsHit[2], 1);
  EXPECT_EQ(r.BurstCount, 4);
  ExpectBurst(1, 249, 200, 24, 40);
}

}  // namespace
