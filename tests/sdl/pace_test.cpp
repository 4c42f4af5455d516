// The window's pacing at every replay speed, on a virtual performance counter:
// the host works, sleeps as long as it is told and wakes a little late, as a
// real one does; the emulated time must follow the speed, tick after tick.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "session/pacing.h"
#include "frontends/sdl/event_wait.h"
#include "frontends/sdl/real_clock.h"
#include "frontends/sdl/replay_keys.h"

namespace {

constexpr uint64_t CountsPerSecond = 1000000;  // a microsecond counter
constexpr uint64_t FrameWork = 300;            // the program's work per tick, in counts
constexpr uint64_t WakeLate = 80;              // how late a sleep ends

struct PacedRun {
  std::vector<uint64_t> TickEnds;  // counter value when each tick's wait ended
  PitTime Emulated = 0;
};

// The host's wait for each tick: the clock is behind or it sleeps until the tick is due.
PacedRun PlayTicks(uint32_t quarters, int ticks) {
  std::atomic<uint64_t> counter{0};
  RealClock c;
  StartClockOn(c, counter, CountsPerSecond);
  SetClockSpeed(c, quarters);
  PacedRun run;
  for (int i = 0; i < ticks; ++i) {
    counter += FrameWork;
    const PitTime until = run.Emulated + PitUnitsPerTick;
    for (;;) {
      if (PacedNow(c) > LatestPaced(until, quarters)) SetPacedNow(c, LatestPaced(until, quarters));
      if (PacedNow(c) >= until) break;
      counter += uint64_t(WaitMicroseconds(RealSpanUntil(c, until))) + WakeLate;
    }
    run.Emulated = until;
    run.TickEnds.push_back(counter.load());
  }
  return run;
}

TEST(Pacing, EverySpeedPlaysAtItsRateWithEvenlySpacedTicks) {
  for (uint32_t q = SlowestQuarters; q <= FastestQuarters; q *= 2) {
    SCOPED_TRACE(testing::Message() << q << " quarters");
    const int ticks = 400;
    const PacedRun run = PlayTicks(q, ticks);
    const double realSeconds = double(run.TickEnds.back()) / CountsPerSecond;
    const double rate = double(run.Emulated) / PitHz / realSeconds;
    EXPECT_NEAR(rate / (q / 4.0), 1.0, 0.05);
    // One tick's real length at this speed, in counts.
    const double tick = double(PitUnitsPerTick) / PitHz * CountsPerSecond * 4.0 / q;
    for (int i = 1; i < ticks; ++i)
      ASSERT_NEAR(double(run.TickEnds[size_t(i)] - run.TickEnds[size_t(i - 1)]), tick, tick * 0.05) << "tick " << i;
  }
}

TEST(Pacing, PausedClockSleepsTheLongestWait) {
  RealClock c;
  std::atomic<uint64_t> counter{0};
  StartClockOn(c, counter, CountsPerSecond);
  PauseClock(c, true);
  EXPECT_EQ(WaitMicroseconds(RealSpanUntil(c, PitUnitsPerTick)), 100000);  // LongestWait, rounded up
}

}  // namespace
