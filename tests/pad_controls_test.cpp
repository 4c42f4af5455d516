// What a pad's reading holds and the paced clock's arithmetic, shared by the
// window and the page.
#include <gtest/gtest.h>

#include "frontends/common/paced_clock.h"
#include "frontends/common/pad_controls.h"

namespace {

constexpr uint32_t Up = 1u << PadUp, Down = 1u << PadDown, Left = 1u << PadLeft, Right = 1u << PadRight,
                   Fire = 1u << PadFire, Start = 1u << PadStart, Back = 1u << PadBack;

}  // namespace

TEST(PadControls, StickDeadZoneEightSectorsTriggerAndButtons) {
  struct Case {
    int X, Y, Trigger;
    uint32_t Buttons, Want;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {9000, 0, 0, 0, 0},  // inside the dead zone
      {0, -20000, 0, 0, Up},
      {20000, 0, 0, 0, Right},
      {20000, 20000, 0, 0, Down | Right},
      {-20000, -20000, 0, 0, Up | Left},
      {-30000, -10000, 0, 0, Left},  // within 22.5 degrees of an axis: that axis alone
      {-30000, -14000, 0, 0, Up | Left},
      {5000, 32767, 0, 0, Down},
      {-32768, 0, 0, 0, Left},
      {0, 0, TriggerThreshold, 0, 0},  // the trigger fires past half its pull
      {0, 0, TriggerThreshold + 1, 0, Fire},
      {0, 0, 0, Up | Fire | Start | Back, Up | Fire | Start | Back},
      {20000, 0, 0, Left, Left | Right},  // the D-pad and the stick both count
      {0, 0, 0, 1u << 7 | 1u << 31, 0},   // no control beyond Back
  };
  for (const Case& c : cases) {
    PadReading r;
    r.StickX = c.X;
    r.StickY = c.Y;
    r.Trigger = c.Trigger;
    r.Buttons = c.Buttons;
    EXPECT_EQ(PadControlBits(r), c.Want) << c.X << "," << c.Y << " trigger " << c.Trigger << " buttons " << c.Buttons;
  }
}

TEST(PadControls, KeysOfEachSideAndOfAPadWithoutOne) {
  EXPECT_EQ(PadControlKey(0, PadUp), (PcKey{0x11, false}));  // W
  EXPECT_EQ(PadControlKey(1, PadLeft), (PcKey{0x4B, true}));  // Left
  EXPECT_EQ(PadControlKey(1, PadFire), (PcKey{0x1C, false}));  // Enter
  for (const int side : {-1, 0, 1}) {
    EXPECT_EQ(PadControlKey(side, PadStart), (PcKey{0x3B, false})) << side;  // F1
    EXPECT_EQ(PadControlKey(side, PadBack), (PcKey{0x01, false})) << side;   // Esc
  }
  EXPECT_EQ(PadControlKey(-1, PadUp), PcKey{});
  EXPECT_EQ(PadControlKey(-1, PadFire), PcKey{});
}

TEST(PacedClock, RunsAtItsSpeedStandsStillWhilePausedAndSaysHowLongToWait) {
  PacedAnchor a;
  AnchorAt(a, 1000, 50);
  EXPECT_EQ(PacedAt(a, 900), 50u);  // before the anchor: never back in time
  EXPECT_EQ(PacedAt(a, 1400), 450u);
  SpeedAt(a, 1400, 8);  // twice real time from here
  EXPECT_EQ(PacedAt(a, 1500), 650u);
  EXPECT_EQ(RealSpanUntil(a, 1500, 651), 1u);  // rounded up
  EXPECT_EQ(RealSpanUntil(a, 1500, 850), 100u);
  EXPECT_EQ(RealSpanUntil(a, 1500, 600), 0u);
  SpeedAt(a, 1500, 1);  // a quarter
  EXPECT_EQ(RealSpanUntil(a, 1500, 651), 4u);
  PauseAt(a, 1600, true);
  EXPECT_EQ(PacedAt(a, 1600), 675u);
  EXPECT_EQ(PacedAt(a, 99999), 675u);
  EXPECT_EQ(RealSpanUntil(a, 99999, 676), PitNever);
  EXPECT_EQ(RealSpanUntil(a, 99999, 675), 0u);
  PauseAt(a, 2000, false);  // goes on from where it stood
  EXPECT_EQ(PacedAt(a, 2004), 676u);
  // A wait for the far future is an hour at most, so nothing overflows.
  EXPECT_EQ(RealSpanUntil(a, 2004, PitNever), PitHz * 3600 * 4);
}

TEST(PacedClock, ASleepIsRoundedUpAtLeastOneUnitAndAtMostTheLongest) {
  struct Case {
    PitTime Span, Longest;
    uint64_t PerSecond, Want;
  };
  const Case cases[] = {
      {0, PitHz, 1000, 1},                  // due now: the shortest sleep there is
      {1, PitHz, 1000000, 1},               // less than a unit: one
      {PitHz / 1000, PitHz, 1000, 1},       // a whole millisecond, less a fraction of a PIT unit
      {PitHz / 1000 + 1, PitHz, 1000, 2},   // just over: rounded up
      {PitHz, PitHz, 1000000, 1000000},     // exactly a second
      {PitNever, PitHz / 10, 1000000, 100000},  // far off: the longest
      {PitFromMilliseconds(3600 * 1000) * 2, PitFromMilliseconds(3600 * 1000), 1000, 3600 * 1000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SleepUnits(c.Span, c.Longest, c.PerSecond), c.Want) << c.Span << " " << c.PerSecond;
}
