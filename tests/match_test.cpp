// The match: set-up, bases, the frame and its order, the round's end, scoring, and a whole match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/display/low_res.h"
#include "game/display/screen_cells.h"
#include "game/display/views.h"
#include "session/script.h"
#include "game/round/debris.h"
#include "game/round/frame_trace.h"
#include "game/round/match_setup.h"
#include "game/round/play_match.h"
#include "game/state/round_state.h"
#include "game/round/sound.h"
#include "game/round/tank_sprites.h"
#include "support/harness.h"
#include "support/round_machine.h"
#include "support/world_paint.h"

namespace {

// Multiplying by 0x11 puts the colour in both halves of the byte, so 6 becomes 0x66 and two
// neighbouring pixels get the same colour. The colour must stay within 0 to 15.
void FillWorldColour(Program& p, uint8_t colour) { FillWorld(p, uint8_t(colour * 0x11)); }

// The counter is 16 bits wide and wraps, so sums and differences made from it are cast back to
// uint16_t before they are compared.
uint16_t Ticks(Pc& pc) { return pc.Mem.Word(Address::TickCount); }

// ---- Bases -----------------------------------------------------------------

TEST(BasePlacement, KeptOnlyWhenMoreThan100Apart) {
  struct Case {
    int16_t X1, Y1, X2, Y2;
    bool Kept;
  };
  // The limit is strict and one axis is enough: 160 to 261 is 101 apart and kept, 160 to 260 is
  // 100 and refused. 400,160 against 460,280 passes on its 120 rows alone, while 100 on both axes
  // fails. Some pairs run from high to low, so a check that forgot the sign would show.
  const Case cases[] = {
      {160, 200, 261, 200, true},  {160, 200, 260, 200, false}, {261, 200, 160, 200, true},
      {400, 160, 460, 280, true},  {400, 160, 500, 260, false}, {500, 351, 400, 251, false},
      {300, 160, 300, 261, true},  {863, 351, 160, 160, true},  {500, 250, 500, 250, false},
  };
  TestMachine m;
  BuildTankSprites(m.p());
  for (const Case& c : cases) {
    RoundState r;
    r.Tanks[1].BaseX = c.X1;
    r.Tanks[1].BaseY = c.Y1;
    r.Tanks[2].BaseX = c.X2;
    r.Tanks[2].BaseY = c.Y2;
    EXPECT_EQ(BasesFarEnoughApart(m.p(), r), c.Kept) << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
  }
}

struct Draw4 {
  int16_t X1, Y1, X2, Y2;
};
// Repeats the draw that PrepareMatch is expected to make, from whatever generator it is given. The
// separate statements fix the order X1, Y1, X2, Y2; swapping two would give other bases for the
// same seed. X falls in 160 to 863 and Y in 160 to 351.
Draw4 DrawBasesFrom(RandomSource& rng) {
  Draw4 d;
  d.X1 = int16_t(160 + Random(rng, 704));
  d.Y1 = int16_t(160 + Random(rng, 192));
  d.X2 = int16_t(160 + Random(rng, 704));
  d.Y2 = int16_t(160 + Random(rng, 192));
  return d;
}
// The distance rule written out again, independent of BasesFarEnoughApart, so that the expected
// retries do not lean on the code under test.
bool Apart(const Draw4& d) { return std::abs(d.X1 - d.X2) > 100 || std::abs(d.Y1 - d.Y2) > 100; }

// A seed whose first draw of the four coordinates is too close: all four are drawn again.
TEST(BasePlacement, DrawsX1Y1X2Y2AndRetriesAllFour) {
  // Searches upward for the first seed whose opening draw is refused. The probe is made anew for
  // each seed and thrown away, so the search leaves the program's own generator alone.
  uint32_t seed = 1;
  for (;; ++seed) {
    RandomSource probe;
    SeedRandom(probe, seed);
    if (!Apart(DrawBasesFrom(probe))) break;
  }
  TestMachine m;
  Program& p = m.p();
  BuildTankSprites(p);
  SeedRandom(p.Rng, seed);
  // A copy taken before PrepareMatch runs. Drawing from it predicts the result without advancing
  // p.Rng.
  RandomSource expected = p.Rng;
  Draw4 d = DrawBasesFrom(expected);
  int attempts = 1;
  while (!Apart(d)) {
    d = DrawBasesFrom(expected);
    ++attempts;
  }
  // Guards the seed search: with a single attempt the test would pass without a retry ever having
  // happened.
  ASSERT_GE(attempts, 2);
  // Leftovers of an earlier match, all different from the starting values, so that a counter
  // PrepareMatch failed to reset would be noticed.
  p.Match.ShotsFired[1] = 5;
  p.Match.ShotsHit[2] = 4;
  p.Match.MetersDug[1] = 300;
  p.Match.MetersTravelled[2] = 900;
  p.Match.Wins[1] = 2;
  p.Match.Wins[2] = 3;
  p.Match.RoundNumber = 6;
  p.Match.Alive[1] = false;
  p.Match.Alive[2] = true;
  RoundState r;
  PrepareMatch(p, r);
  EXPECT_EQ(r.Tanks[1].BaseX, d.X1);
  EXPECT_EQ(r.Tanks[1].BaseY, d.Y1);
  EXPECT_EQ(r.Tanks[2].BaseX, d.X2);
  EXPECT_EQ(r.Tanks[2].BaseY, d.Y2);
  EXPECT_EQ(p.Rng.State, expected.State);  // no draw beyond the accepted four
  const MatchRecord& mr = p.Match;
  EXPECT_EQ(mr.RoundNumber, 1);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(mr.ShotsFired[player], 0);
    EXPECT_EQ(mr.ShotsHit[player], 0);
    EXPECT_EQ(mr.MetersDug[player], 0);
    EXPECT_EQ(mr.MetersTravelled[player], 0);
    EXPECT_EQ(mr.Wins[player], 0);
  }
  EXPECT_FALSE(mr.Alive[1]);  // left for the round to set
}

TEST(BasePlacement, EveryMatchGetsBasesInsideTheRange) {
  TestMachine m;
  BuildTankSprites(m.p());
  // Goes through 200 fixed seeds, so a failure can be repeated. The limits are those of the draw:
  // 160 + 703 = 863 and 160 + 191 = 351.
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SeedRandom(m.p().Rng, seed);
    RoundState r;
    PrepareMatch(m.p(), r);
    for (int player = 1; player <= 2; ++player) {
      EXPECT_GE(r.Tanks[player].BaseX, 160);
      EXPECT_LE(r.Tanks[player].BaseX, 863);
      EXPECT_GE(r.Tanks[player].BaseY, 160);
      EXPECT_LE(r.Tanks[player].BaseY, 351);
    }
    EXPECT_TRUE(BasesFarEnoughApart(m.p(), r));
  }
}

TEST(BaseDrawing, WallsInsideAndEntrancesLeftAsTheyWere) {
  TestMachine m;
  m.AllocateWorld();
  Program& p = m.p();
  // Colour 6 is neither a wall colour (9 or 10) nor the cleared interior (0), so a pixel DrawBases
  // left alone can be told from one it wrote.
  FillWorldColour(p, 6);
  RoundState r;
  // One base centre lies on an odd column and the other on an even one. With two pixels to a byte,
  // the walls then start in different halves of a byte.
  r.Tanks[1].BaseX = 301;
  r.Tanks[1].BaseY = 200;
  r.Tanks[2].BaseX = 600;
  r.Tanks[2].BaseY = 300;
  // Base 1: rock in its top entrance, a tunnel through its bottom one, debris inside.
  for (int16_t x = 298; x <= 304; ++x) {
    // Rows 183 and 217 are 17 above and below the centre row 200, and columns 298 to 304 are 3
    // either side of 301: exactly the entrance pixels.
    SetWorldPixel(p.World, x, 183, 7);
    SetWorldPixel(p.World, x, 217, 0);
  }
  // This is 9 right of and 10 above the centre, well inside the walls, so it must be cleared to 0.
  SetWorldPixel(p.World, 310, 190, 12);
  DrawBases(p, r);
  for (int player = 1; player <= 2; ++player) {
    const int16_t bx = r.Tanks[player].BaseX, by = r.Tanks[player].BaseY;
    const uint8_t wall = uint8_t(8 + player);
    // Looks two pixels beyond the wall, which lies 17 from the centre, so paint spilling outside
    // the base is caught too.
    for (int16_t y = int16_t(by - 19); y <= by + 19; ++y)
      for (int16_t x = int16_t(bx - 19); x <= bx + 19; ++x) {
        const int dx = x - bx, dy = y - by;
        const int ax = std::abs(dx), ay = std::abs(dy);
        uint8_t expected = 6;
        if (ax <= 16 && ay <= 16)
          expected = 0;
        else if (ax <= 17 && ay <= 17)
          expected = (ay == 17 && ax <= 3) ? 6 : wall;  // entrance: as before
        // Base 1 had its entrances altered beforehand, so they must still hold rock (7) at the top
        // and tunnel (0) at the bottom. At dx 3, dy -17 that means 7; at dx 4, dy -17 it is wall
        // again.
        if (player == 1 && ay == 17 && ax <= 3) expected = dy < 0 ? 7 : 0;
        ASSERT_EQ(GetWorldPixel(p.World, x, y), expected) << "base " << player << " at " << dx << "," << dy;
      }
  }
}

TEST(RoundReset, AfterAPlayedRoundEverythingPerRoundStartsAgain) {
  RoundMachine m(6);
  Program& p = m.p();
  RoundState& r = m.Round;
  for (int player = 1; player <= 2; ++player) {
    Tank& t = r.Tanks[player];
    // From here to the ResetRound call the state is filled with values a fresh round does not
    // have, so a field the reset misses keeps its odd value and fails below.
    t.X = 640;
    t.Y = 100;
    t.Direction = 5;
    t.Energy = -3;
    t.Shield = 12;
    t.ShownEnergy = 500;
    t.ShownShield = 700;
    t.DigPause = 1;
    t.DirectionHeld = true;
    t.FireCooldown = 7;
    t.StaticFrames = 3;
    for (int slot = 1; slot <= ShotSlots; ++slot) r.Shots[player][slot] = Shot{600, 90, 3};
    // Wins and metres dug belong to the match, not the round, and are expected back unchanged.
    p.Match.Wins[player] = 2;
    p.Match.MetersDug[player] = 77;
  }
  p.Match.Alive[2] = false;
  SpawnDebrisBurst(p, r, 600, 300, 20, 10);
  r.SoundQueue[17] = 440;
  r.SoundCursor = 99;
  r.EndCountdown = 3;
  r.SoundOn = false;
  r.TickMarker = 200;
  SetWorldPixel(p.World, 640, 100, 0);
  ResetRound(p, r);
  // Players count from 1, so entry 0 is padding. Tank 1 starts facing right (2) and tank 2 facing
  // left (6).
  const int16_t direction[3] = {0, 2, 6};
  for (int player = 1; player <= 2; ++player) {
    const Tank& t = r.Tanks[player];
    EXPECT_EQ(t.X, t.BaseX);
    EXPECT_EQ(t.Y, t.BaseY);
    EXPECT_EQ(t.Direction, direction[player]);
    EXPECT_EQ(t.Energy, 11400);
    EXPECT_EQ(t.Shield, 11400);
    // The shown values go back to 0 while the real ones are full, which leaves the meters to be
    // drawn again in the new round.
    EXPECT_EQ(t.ShownEnergy, 0);
    EXPECT_EQ(t.ShownShield, 0);
    EXPECT_EQ(t.DigPause, -1);
    EXPECT_FALSE(t.DirectionHeld);
    EXPECT_EQ(t.FireCooldown, 0);
    EXPECT_EQ(t.StaticFrames, 0);
    // An X of -1 marks an empty shot slot; what is left in its other fields is not checked.
    for (int slot = 1; slot <= ShotSlots; ++slot) EXPECT_EQ(r.Shots[player][slot].X, -1);
    EXPECT_TRUE(p.Match.Alive[player]);
    EXPECT_EQ(p.Match.Wins[player], 2);
    EXPECT_EQ(p.Match.MetersDug[player], 77);
  }
  // The bases are chosen once for a match, so the reset sends the tanks back to them without
  // moving them.
  EXPECT_EQ(r.Tanks[1].BaseX, 500);
  EXPECT_EQ(r.Tanks[2].BaseY, 260);
  EXPECT_EQ(r.BurstCount, 0);
  for (const DebrisBurst& b : r.Bursts) EXPECT_FALSE(b.Active);
  for (uint16_t f : r.SoundQueue) EXPECT_EQ(f, 0);
  EXPECT_EQ(r.SoundCursor, 0);
  EXPECT_EQ(r.EndCountdown, -1);
  EXPECT_FALSE(r.SoundOn);        // per match
  EXPECT_EQ(r.TickMarker, 200);   // per match
  EXPECT_EQ(GetWorldPixel(p.World, 640, 100), 0);  // the world is not the round's
}

// ---- One frame ---------------------------------------------------------------

std::vector<FrameEvent> TraceOneFrame(RoundMachine& m) {
  // A new trace for each call keeps frames apart, and the copy stops at Count because later
  // entries were not recorded by this frame.
  FrameTrace trace;
  PlayFrame(m.p(), m.Round, &trace);
  return std::vector<FrameEvent>(trace.Events, trace.Events + trace.Count);
}

using S = FrameStep;

TEST(RoundFrame, StepsInOrderWithBothTanksAlive) {
  RoundMachine m;
  // The number beside a step is its player, or 0 when the step is not for one tank. Tanks and
  // shots are drawn into the world before the views are copied and erased after both copies, so
  // they exist there only for the time between. The sound step comes three times, spread through
  // the frame.
  const std::vector<FrameEvent> first = {
      {S::UpdateTank, 1}, {S::SoundStep, 0},   {S::UpdateTank, 2},   {S::DrawTank, 1},    {S::DrawTank, 2},
      {S::MoveShots, 0},  {S::DrawShots, 0},   {S::SoundStep, 0},    {S::UpdateStatic, 1}, {S::CopyView, 1},
      {S::SoundStep, 0},  {S::UpdateStatic, 2}, {S::CopyView, 2},    {S::EraseTank, 1},   {S::EraseTank, 2},
      {S::EraseShots, 0}, {S::Countdown, 0},   {S::UpdateDebris, 0}, {S::ShieldMeter, 1}, {S::ShieldMeter, 2},
      {S::EnergyMeters, 0}, {S::TickWait, 0},  {S::Marker, 0}};
  EXPECT_EQ(TraceOneFrame(m), first);
  // Both shield meters are drawn now, so the next frame leaves them alone.
  std::vector<FrameEvent> second = first;
  // Entries 18 and 19 are the two shield meters; the end of the range, 20, is not erased. The
  // energy step stays, since it is recorded whether or not a bar changes.
  second.erase(second.begin() + 18, second.begin() + 20);
  EXPECT_EQ(TraceOneFrame(m), second);
}

// A destroyed tank is neither updated nor drawn, but still erased and its view still copied.
TEST(RoundFrame, DestroyedTankOneLosesItsUpdateSoundStepAndDraw) {
  RoundMachine m;
  // Gets the first drawing of the shield meters out of the way, so the traced frame lacks just
  // what the destroyed tank takes with it: 21 events become 18.
  m.Frames(1);
  m.p().Match.Alive[1] = false;
  const std::vector<FrameEvent> expected = {
      {S::UpdateTank, 2},  {S::DrawTank, 2},     {S::MoveShots, 0},  {S::DrawShots, 0},  {S::SoundStep, 0},
      {S::UpdateStatic, 1}, {S::CopyView, 1},    {S::SoundStep, 0},  {S::UpdateStatic, 2}, {S::CopyView, 2},
      {S::EraseTank, 1},   {S::EraseTank, 2},    {S::EraseShots, 0}, {S::Countdown, 0},  {S::UpdateDebris, 0},
      {S::EnergyMeters, 0}, {S::TickWait, 0},    {S::Marker, 0}};
  EXPECT_EQ(TraceOneFrame(m), expected);
}

// Gun pixels (14) in one screen row of a view: where the view shows its tank.
std::vector<int> GunPixels(Program& p, int fromX, int y) {
  std::vector<int> xs;
  // A view is 76 pixels wide: 2 to 77 for the left one, 82 to 157 for the right.
  for (int x = fromX; x < fromX + 76; ++x)
    if (GetLowResPixel(p, uint8_t(x), uint8_t(y)) == 14) xs.push_back(x);
  return xs;
}

TEST(RoundFrame, ViewsShowTheTanksAndTheWorldIsClearAfterwards) {
  RoundMachine m;
  Program& p = m.p();
  m.Frames(1);
  // BLUE faces right from x 500 (even): gun at view pixels 38..41; GREEN faces left from 700.
  EXPECT_EQ(GunPixels(p, 2, 40), (std::vector<int>{40, 41, 42, 43}));
  // GREEN's gun points the other way, so it covers view pixels 35 to 38, which is 82 + 35 = 117 up
  // to 120.
  EXPECT_EQ(GunPixels(p, 82, 40), (std::vector<int>{117, 118, 119, 120}));
  // The pixel just behind each gun shows the tank's own colour, 9 for BLUE and 10 for GREEN.
  EXPECT_EQ(GetLowResPixel(p, 39, 40), 9);
  EXPECT_EQ(GetLowResPixel(p, 121, 40), 10);
  for (int player = 1; player <= 2; ++player) {
    const Tank& t = m.Round.Tanks[player];
    // The 7 by 7 square round each tank must be empty again. It lies inside the base, whose ground
    // is 0, so a leftover tank pixel would stand out.
    for (int16_t y = int16_t(t.Y - 3); y <= t.Y + 3; ++y)
      for (int16_t x = int16_t(t.X - 3); x <= t.X + 3; ++x) EXPECT_EQ(GetWorldPixel(p.World, x, y), 0);
  }
  // Meters: both shields and BLUE's energy in the first frame, GREEN's energy in the second.
  EXPECT_EQ(GetLowResPixel(p, 65, 80), 14);
  EXPECT_EQ(GetLowResPixel(p, 65, 91), 11);
  EXPECT_EQ(GetLowResPixel(p, 145, 91), 11);
  EXPECT_EQ(GetLowResPixel(p, 145, 80), 0);
  m.Frames(1);
  EXPECT_EQ(GetLowResPixel(p, 145, 80), 14);
}

// Energy and shield are raised back to 1 for both tanks, destroyed or not.
TEST(RoundFrame, EnergyAndShieldClampedToOne) {
  RoundMachine m;
  m.Frames(1);
  m.p().Match.Alive[1] = false;
  // A countdown already running puts the round in its ending state, and 10 is far enough from 0
  // that one more frame does not finish it.
  m.Round.EndCountdown = 10;
  m.Round.Tanks[1].Energy = -40;
  m.Round.Tanks[1].Shield = 0;
  m.Round.Tanks[2].Shield = -1792;  // no second destruction while the countdown runs
  m.Frames(1);
  EXPECT_EQ(m.Round.Tanks[1].Energy, 1);
  EXPECT_EQ(m.Round.Tanks[1].Shield, 1);
  EXPECT_EQ(m.Round.Tanks[2].Shield, 1);
  EXPECT_TRUE(m.p().Match.Alive[2]);
}

TEST(RoundFrame, SoundKeysF2WinsOverF1) {
  RoundMachine m;
  struct Step {
    bool F1, F2, SoundOn;
  };
  // The steps build on one another in a single round. With neither key held the sound stays as the
  // step before left it, which the second step checks.
  const Step steps[] = {{true, true, false}, {false, false, false}, {true, false, true}, {false, true, false}};
  for (const Step& s : steps) {
    m.Hold(ScanCode::F1, s.F1);
    m.Hold(ScanCode::F2, s.F2);
    m.Frames(1);
    EXPECT_EQ(m.Round.SoundOn, s.SoundOn) << s.F1 << s.F2;
    if (s.F2) {
      // The two low bits of port 0x61 gate the PC speaker and pass its signal, so both clear means
      // it is silent at once.
      EXPECT_EQ(InPort(m.pc(), 0x61) & 3, 0);
    }
  }
}

TEST(RoundFrame, WaitsForTheNextTickUnlessOneHasAlreadyPassed) {
  RoundMachine m;
  Pc& pc = m.pc();
  // Taken before the frame, since playing it moves the clock on to that very tick.
  const PitTime nextTick = NextTickTime(pc);
  const uint16_t tick = Ticks(pc);
  m.Frames(1);
  EXPECT_EQ(Now(pc), nextTick);
  EXPECT_EQ(m.Round.LastTick, uint16_t(tick + 1));
  // A frame that overran its tick: the next one starts at once.
  m.Round.LastTick = uint16_t(Ticks(pc) - 1);
  const PitTime before = Now(pc);
  m.Frames(1);
  // The clock has not moved at all: the frame's own work costs no machine time here, and only the
  // wait for a tick does.
  EXPECT_EQ(Now(pc), before);
  EXPECT_EQ(m.Round.LastTick, Ticks(pc));
}

// ---- Frame-timing marker -------------------------------------------------------

TEST(TickMarker, RunsAlongRowOneAndWrapsFrom318To160) {
  RoundMachine m;
  Program& p = m.p();
  // Points into live screen memory, so the reads after each frame see what that frame wrote.
  const uint8_t* screen = p.pc.Mem.TextScreen();
  // The marker is a byte offset into the text screen. Row 1 takes bytes 160 to 319, with the
  // character at the even byte and its attribute at the odd one. From 316 it steps to 318,
  // recolours 317 as trail and lights 319; the next step, 320, wraps to 160.
  m.Round.TickMarker = 316;
  m.Hold(ScanCode::Two);
  m.Frames(1);
  EXPECT_EQ(m.Round.TickMarker, 318);
  EXPECT_EQ(screen[317], 0x10);
  EXPECT_EQ(screen[319], 0xFF);
  m.Frames(1);
  EXPECT_EQ(m.Round.TickMarker, 160);
  EXPECT_EQ(screen[319], 0x10);
  EXPECT_EQ(screen[161], 0xFF);
  EXPECT_EQ(screen[160], 176);  // characters stay
  // Released: it still advances, but writes nothing; the trail stays.
  m.Hold(ScanCode::Two, false);
  // Three frames of two bytes take 160 to 166. Attributes 163 and 167 keep their old value because
  // the key is up.
  m.Frames(3);
  EXPECT_EQ(m.Round.TickMarker, 166);
  EXPECT_EQ(screen[161], 0xFF);
  EXPECT_EQ(screen[163], 0x01);
  EXPECT_EQ(screen[167], 0x01);
  EXPECT_EQ(screen[317], 0x10);
}

// ---- End of a round ------------------------------------------------------------

TEST(RoundEnd, DestroyedTankEndsTheRound25FramesLater) {
  RoundMachine m;
  Program& p = m.p();
  m.Frames(3);
  m.Round.Tanks[2].Shield = 0;  // its next update blows it up
  m.Frames(1);
  EXPECT_FALSE(p.Match.Alive[2]);
  // The frame that destroys the tank already counts one off the 25.
  EXPECT_EQ(m.Round.EndCountdown, 24);
  // Starts at 1 for the destroying frame, so the total includes it. The limit of 100 turns a
  // countdown that never ends into a failure instead of a hang.
  int frames = 1;
  while (!m.Round.RoundOver && frames < 100) {
    m.Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 25);
  EXPECT_EQ(m.Round.EndCountdown, 0);
  EXPECT_FALSE(m.Round.MatchOver);
  FinishRound(p, m.Round);
  EXPECT_EQ(p.Match.Wins[1], 1);
  EXPECT_EQ(p.Match.Wins[2], 0);
  EXPECT_EQ(p.Match.RoundNumber, 2);
  EXPECT_FALSE(m.Round.MatchOver);
}

TEST(RoundEnd, EscDuringTheCountdownStillGivesTheWinAndEndsTheMatch) {
  RoundMachine m;
  Program& p = m.p();
  m.Round.Tanks[1].Shield = 0;
  m.Frames(5);
  // 25 less five frames leaves 20, so Esc really does arrive in mid-countdown.
  ASSERT_EQ(m.Round.EndCountdown, 20);
  m.Hold(ScanCode::Esc);
  m.Frames(1);
  EXPECT_TRUE(m.Round.RoundOver);
  EXPECT_TRUE(m.Round.MatchOver);
  FinishRound(p, m.Round);
  EXPECT_EQ(p.Match.Wins[2], 1);
  EXPECT_EQ(p.Match.Wins[1], 0);
  EXPECT_TRUE(m.Round.MatchOver);
}

TEST(RoundEnd, EscBeforeAnyDestructionGivesNoWinButCountsTheRound) {
  RoundMachine m;
  Program& p = m.p();
  p.Match.RoundNumber = 2;
  p.Match.Wins[1] = 1;
  m.Hold(ScanCode::Esc);
  FrameTrace trace;
  // PlayRound also does the scoring and leaves the graphics mode, so FinishRound must not be
  // called again here; the round number would go up twice.
  PlayRound(p, m.Round, &trace);
  int frames = 0;
  // Each frame waits for the tick once, so counting those steps counts the frames played.
  for (int i = 0; i < trace.Count; ++i) frames += trace.Events[i].Step == FrameStep::TickWait;
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(p.Match.RoundNumber, 3);
  EXPECT_EQ(p.Match.Wins[1], 1);
  EXPECT_EQ(p.Match.Wins[2], 0);
  EXPECT_TRUE(p.Match.Alive[1]);
  EXPECT_TRUE(p.Match.Alive[2]);
  EXPECT_TRUE(m.Round.MatchOver);
  EXPECT_FALSE(p.Display.LowResActive);
}

// After the after-image the tanks and shots are out of the world and debris flew 20 more steps.
TEST(RoundEnd, AfterImageLeavesTheWorldClearAndDebrisMovedOn) {
  RoundMachine m;
  Program& p = m.p();
  // No frame is played here, so the shot's head (12) and the tail behind it (4) are painted by
  // hand, as if a frame had left them for FinishRound to erase.
  m.Round.Shots[1][1] = Shot{540, 250, 2};
  SetWorldPixel(p.World, 540, 250, 12);
  SetWorldPixel(p.World, 539, 250, 4);
  SpawnDebrisBurst(p, m.Round, 600, 100, 100, 3);
  m.Round.RoundOver = true;
  FinishRound(p, m.Round);
  EXPECT_EQ(m.Round.Bursts[1].Age, 20);
  EXPECT_EQ(GetWorldPixel(p.World, 540, 250), 0);
  EXPECT_EQ(GetWorldPixel(p.World, 539, 250), 0);
  for (int player = 1; player <= 2; ++player) {
    const Tank& t = m.Round.Tanks[player];
    for (int16_t y = int16_t(t.Y - 3); y <= t.Y + 3; ++y)
      for (int16_t x = int16_t(t.X - 3); x <= t.X + 3; ++x) EXPECT_EQ(GetWorldPixel(p.World, x, y), 0);
  }
  EXPECT_FALSE(p.Display.LowResActive);
  // Byte 80 is column 40 of the top row, and the odd byte after it is the attribute, whose high
  // half is the background.
  EXPECT_EQ(m.pc().Mem.TextScreen()[2 * 40 + 1] >> 4, 0);  // text mode, black background
}

// The after-image is paced so that the host shows it: a snapshot in its
// middle shows static in the destroyed tank's view and the world in the
// survivor's, and the whole after-image lasts a visible fraction of a second.
TEST(RoundEnd, AfterImageShowsTheStaticForAVisibleMoment) {
  RoundMachineOn<TestMachine> m;
  Program& p = m.p();
  m.Round.Tanks[2].Shield = 0;
  for (int frame = 0; frame < 100 && !m.Round.RoundOver; ++frame) m.Frames(1);
  ASSERT_TRUE(m.Round.RoundOver);
  HeadlessHost& host = *m.Host;
  const PitTime start = host.Clock;
  ScriptAction snapshot;
  snapshot.What = ScriptAction::Kind::Snapshot;
  snapshot.At = start + PitFromMilliseconds(250);
  snapshot.Name = "mid";
  // Queued before FinishRound because it falls due inside that call. At 250 ms it lies within the
  // 300 ms the after-image must last at least.
  host.Player.Actions.push_back(snapshot);
  FinishRound(p, m.Round);
  const uint64_t lasted = MillisecondsFromPit(host.Clock - start);
  EXPECT_GE(lasted, 300u);
  EXPECT_LE(lasted, 1000u);

  // Checked first because at() throws when the name is missing, and the message here tells why it
  // would be.
  ASSERT_EQ(host.Player.Snapshots.count("mid"), 1u) << "no wait during the after-image";
  const std::string& mid = host.Player.Snapshots.at("mid");
  ASSERT_EQ(mid.substr(0, 12), "mode lowres ");
  // Attribute values seen in each view: the survivor's black world with its
  // tank and base shows a few, the static nearly all 256.
  const auto coloursIn = [&](int firstColumn) {
    bool seen[256] = {};
    int distinct = 0;
    // These 71 rows of 38 columns give 2698 cells, about ten for each possible attribute, so
    // random static should show nearly all of them. A cell holds two pixels: columns 1 to 38 are
    // the left view, 41 to 78 the right.
    for (int row = 2; row <= 72; ++row)
      for (int col = firstColumn; col < firstColumn + 38; ++col) {
        const uint8_t a = ScriptRun::Attribute(mid, col, row);
        distinct += !seen[a];
        seen[a] = true;
      }
    return distinct;
  };
  // GREEN was destroyed, so BLUE's view on the left still shows the world and the right one shows
  // static.
  EXPECT_LT(coloursIn(1), 20);
  EXPECT_GT(coloursIn(41), 200);
}

// The wins before the round and who is alive at its end go in; the wins after it and whether the
// match is over are expected out.
struct ScoreCase {
  const char* What;
  int16_t Wins1, Wins2;
  bool Alive1, Alive2;
  int16_t After1, After2;
  bool Over;
};

class MatchScoring : public testing::TestWithParam<ScoreCase> {};

TEST_P(MatchScoring, ThreeWinsEndTheMatch) {
  const ScoreCase& c = GetParam();
  RoundMachine m;
  Program& p = m.p();
  // The round number must go from 4 to 5 in each case, also when the match ends or nobody scored.
  p.Match.RoundNumber = 4;
  p.Match.Wins[1] = c.Wins1;
  p.Match.Wins[2] = c.Wins2;
  p.Match.Alive[1] = c.Alive1;
  p.Match.Alive[2] = c.Alive2;
  m.Round.RoundOver = true;
  FinishRound(p, m.Round);
  EXPECT_EQ(p.Match.Wins[1], c.After1) << c.What;
  EXPECT_EQ(p.Match.Wins[2], c.After2) << c.What;
  EXPECT_EQ(m.Round.MatchOver, c.Over) << c.What;
  EXPECT_EQ(p.Match.RoundNumber, 5);
}

// Covers a third win for either side, 2:2, which is not yet enough, and a round where both tanks
// live, which gives no point.
INSTANTIATE_TEST_SUITE_P(Cases, MatchScoring,
                         testing::Values(ScoreCase{"3:0", 2, 0, true, false, 3, 0, true},
                                         ScoreCase{"3:1", 2, 1, true, false, 3, 1, true},
                                         ScoreCase{"3:2 for GREEN", 2, 2, false, true, 2, 3, true},
                                         ScoreCase{"3:2 for BLUE", 2, 2, true, false, 3, 2, true},
                                         ScoreCase{"2:2 plays on", 2, 1, false, true, 2, 2, false},
                                         ScoreCase{"no destruction", 1, 1, true, true, 1, 1, false}),
                         [](const testing::TestParamInfo<ScoreCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the index is used in place of texts like "3:0".
                           return "case" + std::to_string(info.index);
                         });

// ---- A whole match on the headless machine ----------------------------------------

uint8_t Pixel(const std::string& snapshot, int x, int y) {
  // Two pixels share an attribute byte, the even one in the low half and the odd one in the high
  // half. Pixel 41 is the high half of column 20.
  const uint8_t a = ScriptRun::Attribute(snapshot, x / 2, y);
  return (x & 1) ? uint8_t(a >> 4) : uint8_t(a & 15);
}

TEST(WholeMatch, IntroRoundEscMapAndBackToTheStatistics) {
  // The waits are tuned to how long each screen lasts: a longer intro or after-image would put a
  // snapshot on the wrong one. The 1200 ms after Esc leaves room for an after-image of up to a
  // second.
  const ScriptRun run = RunScript(
      "wait 200 ms\ntap f1\n"
      "wait 1500 ms\nsnapshot intro\n"
      "wait 2500 ms\nsnapshot round\n"
      "press esc\nwait 100 ms\nrelease esc\n"
      "wait 1200 ms\nsnapshot map\n"  // after the after-image
      "tap space\nwait 500 ms\nsnapshot title\n"
      "tap f10\nwait 100 ms\n");
  // Stops here on a failed run, since the snapshots fetched below may then be missing.
  ASSERT_EQ(run.Status, 0);
  EXPECT_EQ(run.Errors, "");
  const std::string& intro = run.Snapshots.at("intro");
  // Slice counts characters, not bytes: the box lines take several bytes each, yet the text is 11
  // long.
  EXPECT_EQ(Slice(ScriptRun::Row(intro, 8), 33, 11), "│ ROUND 1 │");
  EXPECT_EQ(Slice(ScriptRun::Row(intro, 17), 26, 1), "0");
  EXPECT_EQ(Slice(ScriptRun::Row(intro, 17), 51, 1), "0");

  const std::string& round = run.Snapshots.at("round");
  ASSERT_EQ(round.substr(0, 12), "mode lowres ");
  for (int b : {0, 80}) {
    // Each view shows its tank's gun, four pixels in row 40 at the view's centre.
    int guns = 0;
    for (int x = 2 + b; x < 78 + b; ++x) guns += Pixel(round, x, 40) == 14;
    EXPECT_EQ(guns, 4) << b;
    // The bases are random in this match, so a tank may stand on an odd column and its gun appear
    // one pixel over; either centre pixel will do.
    EXPECT_TRUE(Pixel(round, 40 + b, 40) == 14 || Pixel(round, 41 + b, 40) == 14) << b;
    // Full meters: columns 1..44.
    for (int i = 1; i <= 44; ++i) {
      EXPECT_EQ(Pixel(round, 21 + i + b, 80), 14) << b << " " << i;
      EXPECT_EQ(Pixel(round, 21 + i + b, 92), 11) << b << " " << i;
    }
    // One pixel past the last of the 44 the colour differs, so the bar is full but not too long.
    EXPECT_EQ(Pixel(round, 66 + b, 80), 13);
  }

  const std::string& map = run.Snapshots.at("map");
  ASSERT_EQ(map.substr(0, 12), "mode lowres ");
  EXPECT_EQ(Pixel(map, 52, 87), 14);  // the P of PRESS
  EXPECT_EQ(Pixel(map, 55, 87), 1);
  int blue = 0, green = 0;
  for (int y = 5; y <= 77; ++y)
    for (int x = 8; x <= 151; ++x) {
      blue += Pixel(map, x, y) == 9;
      green += Pixel(map, x, y) == 10;
    }
  // Counting over the whole map area catches a missing marker as well as stray pixels in a
  // player's colour.
  EXPECT_EQ(blue, 14);  // one marker each, nothing else in those colours
  EXPECT_EQ(green, 14);

  const std::string& title = run.Snapshots.at("title");
  EXPECT_EQ(title.substr(0, 10), "mode text ");
  EXPECT_EQ(Slice(ScriptRun::Row(title, 5), 55, 10), "Statistics");
  EXPECT_NE(ScriptRun::Row(title, 12).find("percent hit"), std::string::npos);
}

}  // namespace
