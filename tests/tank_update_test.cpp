// A tank's frame: steering, moving and digging, refuelling, and the static rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/round/match_counters.h"
#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "game/round/tank_update.h"
#include "support/game_machine.h"
#include "support/world_paint.h"

namespace {

// A byte holds two pixels, so 0x66 paints both with colour 6, the dirt these tests dig.
constexpr uint8_t OpenBytes = 0x00, DirtBytes = 0x66;
constexpr int16_t X0 = 200, Y0 = 200;

using enum Action;

// Starts player 1 in open space facing right, with the other tank 400 pixels away and both bases
// out of refuelling reach, so that energy changes come only from what a test does. The fixed seed
// makes the random draws repeat from run to run.
struct TankUpdate : TankActionTest {
  void SetUp() override {
    TankActionTest::SetUp();
    FillWorld(p, OpenBytes);
    Place(1, X0, Y0, 2);
    Place(2, 600, 300, 6);
    r.Tanks[1].BaseX = 40, r.Tanks[1].BaseY = 40;
    r.Tanks[2].BaseX = 980, r.Tanks[2].BaseY = 470;
    p.Match.Alive[1] = p.Match.Alive[2] = true;
    SeedRandom(p.Rng, 1234);
  }
  // Resets the tank but neither the world, the match counters nor StaticFrames; tests that loop
  // over cases reset those themselves or count on the sum. It also clears DirectionHeld, so a test
  // that wants a move in the very next update must set the flag after this call.
  void Place(int player, int16_t x, int16_t y, int16_t direction) {
    Tank& t = r.Tanks[player];
    t.X = x, t.Y = y, t.Direction = direction;
    t.Energy = t.Shield = FullEnergy;
    t.DigPause = -1;
    t.DirectionHeld = false;
    t.FireCooldown = 0;
  }
  void Hold(Action a, int player = 1, bool down = true) {
    p.Keyboard.KeyDown[KeyOf(SeatOfPlayer(player), a).Make] = down ? 1 : 0;
  }
  // Releases player 1's five keys first, so an empty list means no key is down. Player 2's keys
  // are not touched.
  void HoldOnly(std::initializer_list<Action> keys) {
    for (Action a : {Fire, Up, Down, Right, Left}) Hold(a, 1, false);
    for (Action a : keys) Hold(a);
  }
  // Only player 1 is updated; the other tank stays where Place put it and serves as an obstacle.
  void Update(int times = 1) {
    for (int i = 0; i < times; ++i) UpdateTank(p, r, 1);
  }
  Tank& t1() { return r.Tanks[1]; }
};

TEST_F(TankUpdate, FirstUpdateWithAKeyOnlyTurnsThenOnePixelPerFrame) {
  // The second pass already faces up, which shows that the first update holds the tank still even
  // when there is nothing to turn.
  for (int16_t facing : {2, 0}) {
    Place(1, X0, Y0, facing);
    t1().DirectionHeld = false;
    HoldOnly({Up});
    Update();
    EXPECT_EQ(t1().Direction, 0);
    EXPECT_EQ(t1().Y, Y0) << "the first update with the key held never moves";
    EXPECT_EQ(t1().Energy, FullEnergy - 2);
    Update(2);
    EXPECT_EQ(t1().Y, Y0 - 2);
    EXPECT_EQ(t1().X, X0);
    EXPECT_EQ(t1().Energy, FullEnergy - 2 - 8) << "running cost and move cost, 4 per pixel";
  }
  // Two passes of two pixels each: Place does not clear the counters.
  EXPECT_EQ(p.Match.MetersTravelled[1], 4);
  EXPECT_EQ(p.Match.MetersDug[1], 0);
}

TEST_F(TankUpdate, ReleasingAllKeysForOneUpdateRestartsWithATurn) {
  HoldOnly({Right});
  Update(2);
  EXPECT_EQ(t1().X, X0 + 1);
  HoldOnly({});
  // The update without keys clears DirectionHeld. That alone makes the next press spend one update
  // standing, although the tank already faces right.
  Update();
  EXPECT_FALSE(t1().DirectionHeld);
  HoldOnly({Right});
  Update();
  EXPECT_EQ(t1().X, X0 + 1);
  Update();
  EXPECT_EQ(t1().X, X0 + 2);
}

TEST_F(TankUpdate, KeysGiveTheEightHeadingsAndOpposingKeysCancel) {
  struct Case {
    std::vector<Action> keys;
    int16_t direction, dx, dy;
  };
  // Opposing keys drop out in pairs: Up, Left and Right leave Up, heading 0. When nothing is left,
  // the heading must stay at the 4 that Place sets, and the tank must not move.
  const Case cases[] = {
      {{Up}, 0, 0, -1},          {{Up, Right}, 1, 1, -1},          {{Right}, 2, 1, 0},
      {{Down, Right}, 3, 1, 1},  {{Down}, 4, 0, 1},                {{Down, Left}, 5, -1, 1},
      {{Left}, 6, -1, 0},        {{Up, Left}, 7, -1, -1},          {{Up, Left, Right}, 0, 0, -1},
      {{Right, Up, Down}, 2, 1, 0}, {{Up, Down}, 4, 0, 0},         {{Up, Down, Left, Right}, 4, 0, 0},
  };
  for (const Case& c : cases) {
    Place(1, X0, Y0, 4);
    t1().DirectionHeld = false;
    HoldOnly({});
    for (Action a : c.keys) Hold(a);
    // One update to turn and two to move, hence the factor 2 in the expected position.
    Update(3);
    SCOPED_TRACE(c.direction);
    EXPECT_EQ(t1().Direction, c.direction);
    EXPECT_EQ(t1().X, X0 + 2 * c.dx);
    EXPECT_EQ(t1().Y, Y0 + 2 * c.dy);
    EXPECT_EQ(t1().DirectionHeld, c.dx != 0 || c.dy != 0);
  }
}

TEST_F(TankUpdate, DirtIsDugThenPausedThenEntered) {
  FillWorld(p, DirtBytes);
  // Clears exactly the 7 x 7 pixels the tank stands on, so the first dirt lies at X0 + 4 and the
  // very first step has to dig.
  FillBox(p, X0 - 3, Y0 - 3, X0 + 3, Y0 + 3, 0);
  HoldOnly({Right});
  Update();
  ASSERT_EQ(t1().X, X0);
  // Taken after the turning update, so that each pass below starts at a dig. A pass costs 4 for
  // the dig, 2 for the pause and 4 for the move.
  int16_t energy = t1().Energy;
  for (int pixel = 1; pixel <= 5; ++pixel) {
    r.SoundQueue[1] = 0;
    Update();  // dig
    EXPECT_EQ(t1().X, X0 + pixel - 1);
    // DigPause goes from -1 to 1 with the dig and to 0 with the pause; the update that finds it at
    // 0 makes the move.
    EXPECT_EQ(t1().DigPause, 1);
    EXPECT_EQ(r.SoundQueue[1], 40) << "the dig sound";
    EXPECT_EQ(p.Match.MetersDug[1], pixel);
    EXPECT_EQ(t1().Energy, energy - 4);
    Update();  // pause
    EXPECT_EQ(t1().X, X0 + pixel - 1);
    EXPECT_EQ(t1().DigPause, 0);
    EXPECT_EQ(t1().Energy, energy - 6);
    Update();  // move
    EXPECT_EQ(t1().X, X0 + pixel);
    EXPECT_EQ(p.Match.MetersTravelled[1], pixel);
    EXPECT_EQ(t1().Energy, energy - 10) << "10 energy per pixel through dirt";
    EXPECT_EQ(ProbeObstacle(p, t1().X, t1().Y, 2), 0) << "the footprint stands in open space";
    energy = t1().Energy;
  }
}

TEST_F(TankUpdate, DiagonalDigClearsBothLeadingEdges) {
  FillWorld(p, DirtBytes);
  FillBox(p, X0 - 3, Y0 - 3, X0 + 3, Y0 + 3, 0);
  Place(1, X0, Y0, 1);
  HoldOnly({Up, Right});
  // Turn, dig, pause and move take one update each.
  Update(4);
  EXPECT_EQ(t1().X, X0 + 1);
  EXPECT_EQ(t1().Y, Y0 - 1);
  EXPECT_EQ(ProbeObstacle(p, t1().X, t1().Y, 1), 0);
  // A diagonal dig clears two edges but counts once.
  EXPECT_EQ(p.Match.MetersDug[1], 1);
}

TEST_F(TankUpdate, FireHeldWhileMovingClearsTheLeadingEdgeEveryPixel) {
  // (X + 4, Y - 2) lies outside the footprint after a step right, but inside the edge pattern.
  for (bool fire : {false, true}) {
    Place(1, X0, Y0, 2);
    // Set after Place, which clears it; otherwise the first update would only turn and the pixel
    // check below would fail.
    t1().DirectionHeld = true;
    p.Match.MetersDug[1] = p.Match.MetersTravelled[1] = p.Match.ShotsFired[1] = 0;
    for (auto& s : r.Shots[1]) s.X = -1;
    SetWorldPixel(p.World, X0 + 4, Y0 - 2, 6);
    if (fire)
      HoldOnly({Fire, Right});
    else
      HoldOnly({Right});
    Update();
    EXPECT_EQ(t1().X, X0 + 1);
    EXPECT_EQ(GetWorldPixel(p.World, X0 + 4, Y0 - 2), fire ? 0 : 6);
    EXPECT_EQ(p.Match.MetersDug[1], fire ? 1 : 0);
    SetWorldPixel(p.World, X0 + 4, Y0 - 2, 0);
    Update(3);
    EXPECT_EQ(t1().X, X0 + 4) << "one pixel per frame in a tunnel";
    // With fire held the count rises at each step, even for the last three pixels, where no dirt
    // was left to clear.
    EXPECT_EQ(p.Match.MetersDug[1], fire ? 4 : 0);
    EXPECT_EQ(p.Match.MetersTravelled[1], 4);
    EXPECT_EQ(p.Match.ShotsFired[1], fire ? 2 : 0) << "a shot every second frame";
    // Four moving updates at 4 make 16, and two shots at 60 make 120.
    EXPECT_EQ(t1().Energy, FullEnergy - 16 - (fire ? 120 : 0));
  }
}

TEST_F(TankUpdate, TurnRefusedByWallOrRockButTheMoveProbesTheNewHeading) {
  // (X - 2, Y + 3) is under the up-facing footprint at (X, Y) only, not at (X, Y - 1) or facing right.
  // Rock at (X - 1, Y - 3) would block the move if it probed with the old heading.
  struct Case {
    uint8_t colour;
    bool turns;
  };
  for (const Case c : {Case{7, false}, Case{9, false}, Case{10, false}, Case{6, true}, Case{12, true}}) {
    SCOPED_TRACE(int(c.colour));
    FillWorld(p, OpenBytes);
    SetWorldPixel(p.World, X0 - 2, Y0 + 3, c.colour);
    SetWorldPixel(p.World, X0 - 1, Y0 - 3, 7);
    Place(1, X0, Y0, 2);
    HoldOnly({Up});
    Update();
    // Here the tank would turn on the spot, where the marker pixel is under the up-facing
    // footprint, so its colour decides.
    EXPECT_EQ(t1().Direction, c.turns ? 0 : 2);
    EXPECT_EQ(t1().Y, Y0);
    // Still held from an earlier update: the move goes ahead with the new heading.
    Place(1, X0, Y0, 2);
    t1().DirectionHeld = true;
    Update();
    // After the step the marker is 4 rows below the centre, beyond the footprint's 3, so even the
    // colours that refused the turn let the move through.
    EXPECT_EQ(t1().Y, Y0 - 1);
    EXPECT_EQ(t1().Direction, 0);
  }
}

TEST_F(TankUpdate, BlockedMoveBumpsInEveryUpdate) {
  for (uint8_t wall : {7, 9}) {
    FillWorld(p, OpenBytes);
    // The wall is one column wide and touches the footprint, whose right edge is at X0 + 3.
    FillBox(p, X0 + 4, Y0 - 5, X0 + 4, Y0 + 5, wall);
    Place(1, X0, Y0, 2);
    t1().DirectionHeld = false;
    HoldOnly({Right});
    Update();
    for (int i = 0; i < 3; ++i) {
      std::memset(r.SoundQueue, 0, sizeof r.SoundQueue);
      Update();
      EXPECT_EQ(t1().X, X0);
      // A bump fills slots 2 to 7 with three pairs of 40 and 45 and leaves the first two slots
      // empty. The queue is cleared before each update, so every bump has to write them anew.
      const uint16_t bump[8] = {0, 0, 40, 45, 40, 45, 40, 45};
      EXPECT_TRUE(std::equal(bump, bump + 8, r.SoundQueue));
    }
    // One turning update and three refused moves, at 2 each.
    EXPECT_EQ(t1().Energy, FullEnergy - 8) << "a refused move costs only the running cost";
  }
}

TEST_F(TankUpdate, OtherTankCloserThanSixRefusesTheMoveSilentlyButRockStillBumps) {
  struct Case {
    int16_t dx, dy;  // other tank relative to the position the move would reach
    bool alive;
    uint8_t ahead;   // the pixel the gun would move onto
    bool moves;
    uint16_t sound;  // slot 2 of the queue: 40 is the bump
  };
  // The distance is straight-line and the limit itself is allowed: (3, 4) is 5 and (4, 4) about
  // 5.7, both refused, while (6, 0) is exactly 6 and passes. A dead tank blocks like a live one,
  // and dirt ahead is not dug when the other tank is in the way.
  const Case cases[] = {{3, 4, true, 0, false, 0},  {5, 0, true, 0, false, 0},  {4, 4, true, 0, false, 0},
                        {3, 4, false, 0, false, 0}, {3, 4, true, 6, false, 0},  {3, 4, true, 7, false, 40},
                        {6, 0, true, 0, true, 0},   {0, -6, true, 0, true, 0},  {5, 5, true, 0, true, 0},
                        {11, 10, true, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " ahead " + std::to_string(c.ahead));
    Place(1, X0, Y0, 2);
    t1().DirectionHeld = true;
    SetWorldPixel(p.World, X0 + 4, Y0, c.ahead);
    // Measured from X0 + 1, where the move would end: (3, 4) puts the other tank at (204, 204).
    Place(2, int16_t(X0 + 1 + c.dx), int16_t(Y0 + c.dy), 6);
    p.Match.Alive[2] = c.alive;
    std::memset(r.SoundQueue, 0, sizeof r.SoundQueue);
    HoldOnly({Right});
    Update();
    EXPECT_EQ(t1().X, c.moves ? X0 + 1 : X0);
    EXPECT_EQ(t1().Energy, FullEnergy - (c.moves ? 4 : 2));
    EXPECT_EQ(GetWorldPixel(p.World, X0 + 4, Y0), c.ahead) << "nothing dug";
    EXPECT_EQ(r.SoundQueue[2], c.sound);
    EXPECT_EQ(std::count(r.SoundQueue, r.SoundQueue + SoundSlots, 0), SoundSlots - (c.sound ? 6 : 0));
  }
}

TEST_F(TankUpdate, BasesRefuelWithinRadiusFourteen) {
  struct Case {
    bool own;
    int16_t dx, dy;  // tank relative to the base centre
    bool moveLeft;
    int16_t energy, shield, energyAfter, shieldAfter;
  };
  // The reach is 14 on each axis, not a circle: (14, -14) refuels, though it is nearly 20 away.
  // The own base gives 80 energy and 40 shield, the other base 30 energy and no shield. The
  // running cost of 2 comes off before the cap, so 11350 - 2 + 80 = 11428 ends at exactly 11400.
  const Case cases[] = {
      {true, 0, 0, false, 11350, 11390, 11400, 11400}, {true, 0, 0, false, 5000, 5000, 5078, 5040},
      {true, 14, -14, false, 5000, 5000, 5078, 5040},  {true, 15, 0, false, 5000, 5000, 4998, 5000},
      {true, 15, 0, true, 5000, 5000, 5076, 5040},     {false, 14, 14, false, 5000, 5000, 5028, 5000},
      {false, -15, 3, false, 5000, 5000, 4998, 5000},  {false, 0, 0, false, 11390, 300, 11400, 300},
  };
  const int16_t tx = 400, ty = 250;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + (c.own ? " own" : " other"));
    Place(1, tx, ty, 6);
    t1().Energy = c.energy, t1().Shield = c.shield;
    // Lets the single update move. The tank steps from 15 to 14 and is refuelled in the same
    // update, so the base is checked after the move: 5000 - 4 + 80 = 5076.
    t1().DirectionHeld = c.moveLeft;
    Tank& base = c.own ? r.Tanks[1] : r.Tanks[2];
    Tank& far = c.own ? r.Tanks[2] : r.Tanks[1];
    base.BaseX = int16_t(tx - c.dx), base.BaseY = int16_t(ty - c.dy);
    far.BaseX = 900, far.BaseY = 450;
    if (c.moveLeft)
      HoldOnly({Left});
    else
      HoldOnly({});
    Update();
    EXPECT_EQ(t1().Energy, c.energyAfter);
    EXPECT_EQ(t1().Shield, c.shieldAfter);
  }
}

TEST_F(TankUpdate, DigFrontClearsFifteenPixelsPerEdge) {
  // 7 x 7 around the centre, top row y - 3; '#' cleared.
  struct Case {
    int16_t bits;
    const char* art;
  };
  // Each single edge has 15 marks. Up and right together have 26, not 30, because the two patterns
  // share 4 pixels in the corner.
  const Case cases[] = {
      {KeyBitUp, ".#####." "#######" "..###.." "......." "......." "......." "......."},
      {KeyBitDown, "......." "......." "......." "......." "..###.." "#######" ".#####."},
      {KeyBitRight, ".....#." ".....##" "....###" "....###" "....###" ".....##" ".....#."},
      {KeyBitLeft, ".#....." "##....." "###...." "###...." "###...." "##....." ".#....."},
      {KeyBitUp + KeyBitRight, ".#####." "#######" "..#####" "....###" "....###" ".....##" ".....#."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    FillWorld(p, DirtBytes);
    SetWorldPixel(p.World, X0 + 3, Y0 + 1, 7);  // rock inside the right edge stays
    DigFront(p, X0, Y0, c.bits);
    // Looks one pixel beyond the 7 x 7 square on each side, to catch a dig that reaches too far.
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const bool inside = dx >= -3 && dx <= 3 && dy >= -3 && dy <= 3;
        // The test of inside must come first, since the outer ring would index outside the string:
        // dy = -4 gives a negative position.
        const bool cleared = inside && c.art[7 * (dy + 3) + dx + 3] == '#';
        const uint8_t expected = (dx == 3 && dy == 1) ? 7 : cleared ? 0 : 6;
        EXPECT_EQ(GetWorldPixel(p.World, int16_t(X0 + dx), int16_t(Y0 + dy)), expected) << dx << "," << dy;
      }
  }
}

TEST_F(TankUpdate, ClearDirtPixelClearsOnlyDirtAndOnlyItsNibble) {
  // 300 and 301 are the two halves of one byte, and x ^ 1 turns each into the other. The neighbour
  // gets 8, itself a colour that is cleared, so a clear that touched the whole byte would show.
  for (uint8_t colour = 0; colour < 16; ++colour)
    for (int16_t x : {300, 301}) {
      const int16_t neighbour = int16_t(x ^ 1);
      SetWorldPixel(p.World, neighbour, Y0, 8);
      SetWorldPixel(p.World, x, Y0, colour);
      ClearDirtPixel(p, x, Y0);
      EXPECT_EQ(GetWorldPixel(p.World, x, Y0), (colour == 6 || colour == 8) ? 0 : colour);
      EXPECT_EQ(GetWorldPixel(p.World, neighbour, Y0), 8);
    }
}

// Energy is fixed before each call; StaticFrames is preset to a marker so a new
// draw (which replaces it with 0..4) can be told apart from the countdown.
TEST_F(TankUpdate, StaticDrawRateFollowsEnergy) {
  struct Case {
    int16_t energy;
    double rate;
    int16_t largest;  // the largest value a draw can give
  };
  // The pairs 3200 and 3199, 1400 and 1399, and 81 and 80 sit on either side of the limits where
  // the rate changes. At 80 and below every call draws.
  const Case cases[] = {{11400, 0, 0},          {3200, 0, 0},          {3199, 25.0 / 3199, 3},
                        {1400, 25.0 / 1400, 3}, {1399, 80.0 / 1399, 4}, {81, 80.0 / 81, 4},
                        {80, 1, 4},             {1, 1, 4}};
  constexpr int Frames = 200000;
  constexpr int16_t Marker = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    t1().Energy = c.energy;
    int draws = 0;
    int16_t largest = 0;
    const uint64_t rngBefore = p.Rng.State;
    for (int i = 0; i < Frames; ++i) {
      t1().StaticFrames = Marker;
      const bool shows = UpdateStatic(p, r, 1);
      if (t1().StaticFrames == Marker - 1) {
        ASSERT_TRUE(shows);
        continue;
      }
      ++draws;
      // The call that draws also counts down once, so a drawn 4 is left as 3 with the static
      // showing; adding 1 gives the drawn value back. A drawn 0 shows nothing and needs no
      // correction.
      largest = std::max<int16_t>(largest, int16_t(t1().StaticFrames + (shows ? 1 : 0)));
    }
    if (c.rate == 0) {
      EXPECT_EQ(p.Rng.State, rngBefore) << "no draw at all at 3200 and above";
    }
    // The spread of a yes-or-no draw repeated Frames times. At energy 1399 about 11437 draws are
    // expected, give or take 520. At rates 0 and 1 the spread is 0, and the remaining 0.5 demands
    // the exact count.
    const double expected = c.rate * Frames, sd = std::sqrt(expected * (1 - c.rate));
    EXPECT_NEAR(draws, expected, 5 * sd + 0.5);
    EXPECT_EQ(largest, c.largest);
  }
}

TEST_F(TankUpdate, StaticCountsDownAndRunsDryTanksFlickerFourFramesInFive) {
  // Above 3200 no new draw can disturb the countdown from 3.
  t1().Energy = 5000;
  t1().StaticFrames = 3;
  for (bool expected : {true, true, true, false, false}) EXPECT_EQ(UpdateStatic(p, r, 1), expected);
  t1().Energy = 1;
  int shown = 0;
  for (int i = 0; i < 10000; ++i) shown += UpdateStatic(p, r, 1);
  // With a fresh draw of 0 to 4 in each call, only 0 hides the static, which gives 8000 of 10000.
  // The standard deviation is 40, so 250 leaves ample room.
  EXPECT_NEAR(shown, 8000, 250);
}

TEST_F(TankUpdate, StatisticsStopAt32767) {
  int16_t counter = 32766;
  CountUp(counter);
  EXPECT_EQ(counter, 32767);
  CountUp(counter);
  EXPECT_EQ(counter, 32767);
  counter = 0;
  CountUp(counter);
  EXPECT_EQ(counter, 1);

  p.Match.MetersTravelled[1] = 32767;
  p.Match.MetersDug[1] = 32767;
  t1().DirectionHeld = true;
  // Fire is held so that each step also counts as dug in open ground; both counters are then
  // pushed at their limit while the tank still moves.
  HoldOnly({Fire, Right});
  Update(2);
  EXPECT_EQ(t1().X, X0 + 2);
  EXPECT_EQ(p.Match.MetersTravelled[1], 32767);
  EXPECT_EQ(p.Match.MetersDug[1], 32767);
}

}  // namespace
