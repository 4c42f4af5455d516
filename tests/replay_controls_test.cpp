// The replay keys' meaning, shared by the window and the page: jumps (and
// their held repeats), the pause, the speed within its limits, the end.
#include <gtest/gtest.h>

#include "frontends/headless/headless_host.h"
#include "session/replay/replay_controls.h"
#include "session/replay/replay_seek.h"

namespace {

TEST(ReplayKeys, JumpsPauseSpeedAndEnd) {
  struct Case {
    ReplayKey Key;
    bool Repeat;
    PitTime Now;
    ReplayKeyEffect Effect;
    PitTime Wanted;  // the jump asked for (PitNever: none)
  };
  const Case cases[] = {
      {ReplayKey::Back, false, 25 * PitHz, ReplayKeyEffect::Jump, 15 * PitHz},
      {ReplayKey::Back, true, 4 * PitHz, ReplayKeyEffect::Jump, 0},  // not before the start
      {ReplayKey::Forward, true, 3 * PitHz, ReplayKeyEffect::Jump, 13 * PitHz},
      {ReplayKey::Start, false, 40 * PitHz, ReplayKeyEffect::Jump, 0},
      {ReplayKey::Pause, false, 1, ReplayKeyEffect::Pause, PitNever},
      {ReplayKey::Pause, true, 1, ReplayKeyEffect::None, PitNever},
      {ReplayKey::Faster, true, 1, ReplayKeyEffect::None, PitNever},
      {ReplayKey::End, false, 1, ReplayKeyEffect::Quit, PitNever},
      {ReplayKey(99), false, 1, ReplayKeyEffect::None, PitNever},  // a number the page should not send
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Key) << (c.Repeat ? " repeat" : ""));
    HeadlessHost host;
    Pc pc(host, PcConfig{});
    ReplayPlayer player;
    ReplaySeeker seeker(player, 2);
    ReplayControls controls;
    controls.Seeker = &seeker;
    EXPECT_EQ(PressReplayKey(controls, pc, c.Now, c.Key, c.Repeat), c.Effect);
    EXPECT_EQ(seeker.Wanted, c.Wanted);
    EXPECT_EQ(controls.Paused, c.Effect == ReplayKeyEffect::Pause);
    EXPECT_EQ(pc.QuitRequested, c.Effect == ReplayKeyEffect::Quit);
    // Without a seeker (a sound file being written) nothing jumps.
    controls.Seeker = nullptr;
    if (c.Effect == ReplayKeyEffect::Jump) {
      EXPECT_EQ(PressReplayKey(controls, pc, c.Now, c.Key, false), ReplayKeyEffect::None);
    }
  }
}

TEST(ReplayKeys, SpeedDoublesAndHalvesWithinItsLimitsAndEndsOnce) {
  HeadlessHost host;
  Pc pc(host, PcConfig{});
  ReplayControls c;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(PressReplayKey(c, pc, 1, ReplayKey::Faster, false), ReplayKeyEffect::Speed);
  EXPECT_EQ(c.Quarters, FastestQuarters);
  EXPECT_EQ(SpeedName(c.Quarters), "16x");
  for (int i = 0; i < 12; ++i) PressReplayKey(c, pc, 1, ReplayKey::Slower, false);
  EXPECT_EQ(c.Quarters, SlowestQuarters);
  EXPECT_EQ(SpeedName(c.Quarters), "1/4x");
  EXPECT_EQ(PressReplayKey(c, pc, 1, ReplayKey::End, false), ReplayKeyEffect::Quit);
  EXPECT_EQ(PressReplayKey(c, pc, 1, ReplayKey::End, true), ReplayKeyEffect::None);
}

}  // namespace
