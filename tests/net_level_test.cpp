// Two machines under rollback, each on a clock of its own, exchanging their
// key batches through a link with a one-way time: the machine ahead holds its
// ticks back until the two are level, the other never does, and two level
// machines hold nothing back at any round trip. Time is a number here.
#include <gtest/gtest.h>

#include <deque>

#include "netplay/lockstep.h"
#include "netplay/rollback.h"

namespace {

constexpr PitTime Ms = PitHz / 1000;
// The round's frames begin here; before, the menu waits in lockstep and holds nothing back.
constexpr uint32_t RoundFrom = 20;

struct Side {
  Lockstep Steps;
  Rollback Ahead;
  int64_t Offset = 0;  // its emulated time less the wall time
  uint32_t HeldTick = UINT32_MAX;
  uint64_t HeldTicks = 0, HeldMs = 0;
};

struct InFlight {
  PitTime Arrives;
  Packet Batch;
};

struct Link {
  Side Sides[2];
  std::deque<InFlight> Towards[2];
  PitTime OneWay = 0;
  bool Hold = true;  // apply the hold-backs to the clocks

  // At the start of each of its ticks a side reads what has come, perhaps
  // holds the tick back, then makes the tick's keys final and sends them.
  void Step(int i, PitTime wall) {
    Side& s = Sides[i];
    const PitTime clock = PitTime(int64_t(wall) + s.Offset);
    if (clock < ApplyTimeOf(s.Steps, s.Steps.Applied)) return;
    for (std::deque<InFlight>& in = Towards[i]; !in.empty() && in.front().Arrives <= wall; in.pop_front())
      ASSERT_TRUE(AcceptInput(s.Steps, in.front().Batch));
    if (s.HeldTick != s.Steps.Applied && s.Steps.Applied >= RoundFrom) {
      s.HeldTick = s.Steps.Applied;
      const uint32_t ms = HoldBackMs(s.Ahead, s.Steps);
      s.HeldTicks += ms > 0;
      s.HeldMs += ms;
      if (ms > 0 && Hold) {
        s.Offset -= int64_t(ms * Ms);
        return;
      }
    }
    FinishLocalTicks(s.Steps, ApplyTimeOf(s.Steps, s.Steps.Applied));
    Packet p;
    MakeInput(s.Steps, p);
    Towards[1 - i].push_back({wall + OneWay, p});
    ++s.Steps.Applied;
  }

  void Run(uint32_t ticks) {
    for (PitTime wall = 0; wall < PitTime(ticks) * PitUnitsPerTick; wall += Ms / 4) {
      Step(0, wall);
      Step(1, wall);
    }
  }

  Link(int64_t blueLead, PitTime oneWay) : OneWay(oneWay) {
    for (int i = 0; i < 2; ++i) {
      StartLockstep(Sides[i].Steps, i == 0 ? Seat::Blue : Seat::Green, 0);
      StartRollback(Sides[i].Ahead, false, 0, 0);
    }
    // One clock starts `blueLead` ahead of the other (behind when negative).
    Sides[0].Offset = std::max<int64_t>(blueLead, 0);
    Sides[1].Offset = std::max<int64_t>(-blueLead, 0);
  }
  int64_t BlueLead() const { return Sides[0].Offset - Sides[1].Offset; }
};

const PitTime OneWays[] = {0, 10 * Ms, 27 * Ms, 75 * Ms, 150 * Ms};

TEST(NetworkLevel, TwoLevelMachinesHoldNothingBackAtAnyRoundTrip) {
  for (const PitTime oneWay : OneWays) {
    for (const int64_t lead : {int64_t(0), int64_t(PitUnitsPerTick / 4), -int64_t(PitUnitsPerTick / 3)}) {
      SCOPED_TRACE(testing::Message() << oneWay / Ms << " ms each way, BLUE ahead by " << lead / int64_t(Ms) << " ms");
      Link link(lead, oneWay);
      link.Run(600);
      EXPECT_EQ(link.Sides[0].HeldTicks + link.Sides[1].HeldTicks, 0u);
    }
  }
}

TEST(NetworkLevel, OnlyTheMachineAheadHoldsBackAndOnlyUntilLevel) {
  for (const PitTime oneWay : OneWays) {
    for (const int64_t lead : {int64_t(3 * PitUnitsPerTick), -int64_t(5 * PitUnitsPerTick / 2)}) {
      SCOPED_TRACE(testing::Message() << oneWay / Ms << " ms each way, BLUE ahead by " << lead / int64_t(Ms) << " ms");
      Link link(lead, oneWay);
      link.Run(600);
      const Side& ahead = link.Sides[lead > 0 ? 0 : 1];
      const Side& behind = link.Sides[lead > 0 ? 1 : 0];
      EXPECT_EQ(behind.HeldTicks, 0u);
      EXPECT_GT(ahead.HeldTicks, 0u);
      // What it held back in all is its lead, to within a tick: the two sides lose no more.
      const int64_t held = int64_t(ahead.HeldMs * Ms), excess = std::abs(lead);
      EXPECT_LE(held, excess);
      EXPECT_GE(held, excess - int64_t(PitUnitsPerTick) - int64_t(5 * Ms));
      EXPECT_LE(std::abs(link.BlueLead()), int64_t(PitUnitsPerTick));
    }
  }
}

}  // namespace
