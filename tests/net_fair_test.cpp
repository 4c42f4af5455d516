// Two paced machines in lockstep over a slow link in memory: each player's
// key shows on both machines at the same moment, after the same delay for
// both players, measured on the link's virtual clock.
#include <gtest/gtest.h>

#include "support/paced_pair.h"

namespace {

// BLUE starts a match; each player then holds its Up key for a second, BLUE first.
constexpr const char* HostScript =
    "wait 2000 ms\ntap f1\nwait 4000 ms\npress w\nwait 1000 ms\nrelease w\nwait 4000 ms\ntap esc\nwait 1500 ms\n"
    "tap esc\nwait 2000 ms\n";
constexpr const char* JoinScript = "wait 8000 ms\npress up\nwait 1000 ms\nrelease up\nwait 30000 ms\n";

TEST(NetPair, LockstepShowsEachKeyOnBothMachinesAtOnce) {
  const uint32_t tickMs = 55;
  const std::vector<PitTime> changes[2] = {{PitFromMilliseconds(6000)}, {PitFromMilliseconds(8000)}};
  for (uint32_t oneWay : {25u, 75u, 150u}) {
    MemoryWire wire(MemoryWire::Faults{oneWay, 0, 0, 7});
    PairSide blue, green;
    PlayPacedPair(blue, green, wire, true, HostScript, changes[0], JoinScript, changes[1]);
    ASSERT_EQ(blue.Status, 0) << blue.Error << blue.Host.ErrorText;
    ASSERT_EQ(green.Status, 0) << green.Error << green.Host.ErrorText;
    const PairSide* sides[2] = {&blue, &green};
    uint32_t own[2] = {};
    for (int p = 0; p < 2; ++p) {
      const KeyChanges& mine = sides[p]->Keys;
      const KeyChanges& theirs = sides[1 - p]->Keys;
      ASSERT_EQ(mine.ChangedMs.size(), 1u);
      ASSERT_FALSE(mine.SeenMs[p].empty()) << oneWay << " ms, player " << p;
      ASSERT_FALSE(theirs.SeenMs[p].empty()) << oneWay << " ms, player " << p;
      own[p] = mine.SeenMs[p][0] - mine.ChangedMs[0];
      const int32_t other = int32_t(theirs.SeenMs[p][0] - mine.ChangedMs[0]);
      RecordProperty(std::string(p == 0 ? "blue_" : "green_") + std::to_string(oneWay) + "ms",
                     std::to_string(own[p]) + "/" + std::to_string(other));
      // Never before its own player sees it, nor more than a one-way trip after.
      EXPECT_GE(other + int32_t(tickMs), int32_t(own[p])) << oneWay << " ms one way, player " << p;
      EXPECT_LE(other, int32_t(own[p] + oneWay)) << oneWay << " ms one way, player " << p;
    }
    EXPECT_LE(own[0] > own[1] ? own[0] - own[1] : own[1] - own[0], tickMs) << oneWay << " ms one way";
  }
}

TEST(NetPair, WaitsAreToldOnBothSidesAfterTheStart) {
  // Half the datagrams lost on a slow link: both machines wait now and then, and say so.
  MemoryWire wire(MemoryWire::Faults{150, 0, 50, 9});
  PairSide blue, green;
  PlayPacedPair(blue, green, wire, true, HostScript, {PitFromMilliseconds(6000)}, JoinScript,
                {PitFromMilliseconds(8000)});
  ASSERT_EQ(blue.Status, 0) << blue.Error << blue.Host.ErrorText;
  EXPECT_TRUE(blue.Host.WaitTold);
  EXPECT_TRUE(green.Host.WaitTold);
}

}  // namespace
