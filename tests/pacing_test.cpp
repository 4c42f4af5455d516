// The pacing step the window and the page share, on a virtual real clock: the
// host works, sleeps as long as it is told and wakes a little late, as a real
// one does. Emulated time must follow the speed tick after tick, let lost
// time go, and run unpaced only where it should (a late spectator, a
// replay's jump), picking up the paced clock and the sound once it arrives.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "session/pacing.h"
#include "session/peer_gate.h"
#include "session/replay/replay_seek.h"
#include "platform/pc.h"

namespace {

constexpr PitTime FrameWork = PitFromMilliseconds(1) / 3;  // the program's work per tick, real time
constexpr PitTime WakeLate = PitFromMilliseconds(1) / 12;  // how late a sleep ends

// A host whose real clock is a number: sleeping moves it.
struct VirtualHost : HostRunner, PaceHooks {
  PaceState Pacer;
  PitTime Real = 0, AnchorReal = 0, AnchorPaced = 0;
  uint32_t Quarters = 4;
  int Sleeps = 0, Resyncs = 0, PeerWaits = 0;
  VirtualHost() : PaceHooks(Pacer) {}

  PitTime Due() const override { return AnchorPaced + (Real - AnchorReal) * Quarters / 4; }
  void RestartAt(PitTime paced) override {
    AnchorReal = Real;
    AnchorPaced = paced;
  }
  uint32_t Speed() const override { return Quarters; }
  bool ClockStopped() const override { return false; }
  void Show(Pc&) override {}
  void FrameDone(Pc&) override {}
  void ResyncSound(Pc&) override { ++Resyncs; }
  bool Sleep(PitTime wake, int mostMs) override {
    ++Sleeps;
    const PitTime due = Due();
    const PitTime span = wake > due ? ((wake - due) * 4 + Quarters - 1) / Quarters : 0;
    Real += std::min(span, PitFromMilliseconds(uint64_t(mostMs))) + WakeLate;
    return false;
  }
  bool TakeEvents(Pc&, PitTime) override { return false; }
  // Nothing comes from the network: the wait lasts as long as it may.
  bool SleepForNetwork(int ms) override {
    ++PeerWaits;
    Real += PitFromMilliseconds(uint64_t(ms)) + WakeLate;
    return false;
  }
  void Pace(Pc& pc, PitTime until) override { PaceTo(*this, *this, pc, until); }
  void WriteError(std::string_view) override {}
};

struct Machine {
  std::unique_ptr<VirtualHost> Host = std::make_unique<VirtualHost>();
  std::unique_ptr<Pc> Box = std::make_unique<Pc>(*Host, PcConfig{});
  // One tick of the program: its work, then its wait; the real time the wait ended.
  PitTime Tick() {
    Host->Real += FrameWork;
    Host->Pace(*Box, Host->Clock + PitUnitsPerTick);
    return Host->Real;
  }
};

TEST(PacingStep, EverySpeedPlaysAtItsRateWithEvenlySpacedTicks) {
  for (uint32_t q = 1; q <= 64; q *= 2) {
    SCOPED_TRACE(testing::Message() << q << " quarters");
    Machine m;
    m.Host->Quarters = q;
    const int ticks = 400;
    std::vector<PitTime> ends;
    for (int i = 0; i < ticks; ++i) ends.push_back(m.Tick());
    EXPECT_EQ(m.Host->Clock, PitTime(ticks) * PitUnitsPerTick);
    const double rate = double(m.Host->Clock) / double(ends.back());
    EXPECT_NEAR(rate / (q / 4.0), 1.0, 0.05);
    const double tick = double(PitUnitsPerTick) * 4.0 / q;  // one tick's real length at this speed
    for (size_t i = 1; i < ends.size(); ++i) ASSERT_NEAR(double(ends[i] - ends[i - 1]), tick, tick * 0.05) << i;
  }
}

// After a stall (a hidden page, a debugger) the clock races through no more
// than MostBehind of real time at its speed, then paces again.
TEST(PacingStep, AStallLetsLostTimeGoBeyondMostBehindAtEverySpeed) {
  for (const uint32_t q : {4u, 16u, 64u}) {
    SCOPED_TRACE(testing::Message() << q << " quarters");
    Machine m;
    m.Host->Quarters = q;
    for (int i = 0; i < 10; ++i) m.Tick();
    m.Host->Real += 5 * PitHz;
    int unslept = 0;
    for (int sleeps = m.Host->Sleeps; m.Tick(), m.Host->Sleeps == sleeps;) ++unslept;
    const int most = int(MostBehind * q / 4 / PitUnitsPerTick);
    EXPECT_GE(unslept, most - 1);
    EXPECT_LE(unslept, most + most / 8 + 1);  // the work of each tick counts too
  }
}

// A spectator's feed: the players are at `Live`; every key up to there is known.
struct LateFeed : PeerGate {
  PitTime Live = 0;
  void Attach(HostRunner&) override {}
  void LocalKey(HostRunner&, uint8_t, bool, bool) override {}
  bool MayReach(HostRunner&, Pc&, PitTime, int) override { return true; }
  const char* Title() const override { return ""; }
  bool FarBehind(PitTime clock) const override { return clock + PitHz / 2 < Live; }
};

TEST(PacingStep, ALateSpectatorRunsUnpacedToThePlayersThenPacesFromThere) {
  Machine m;
  LateFeed feed;
  feed.Live = 30 * PitHz;
  m.Host->Route.Gate = &feed;
  PitTime startReal = m.Host->Real;
  while (feed.FarBehind(m.Host->Clock)) m.Tick();
  EXPECT_EQ(m.Host->Sleeps, 0);
  EXPECT_EQ(m.Host->Resyncs, 0);
  EXPECT_LT(m.Host->Real - startReal, PitHz);  // no waiting on the way
  startReal = m.Host->Real;
  const PitTime arrived = m.Host->Clock;
  for (int i = 0; i < 100; ++i) m.Tick();
  EXPECT_EQ(m.Host->Resyncs, 1);  // the sound takes up once, where it arrived
  EXPECT_GT(m.Host->Sleeps, 0);
  EXPECT_NEAR(double(m.Host->Real - startReal), double(m.Host->Clock - arrived), double(PitUnitsPerTick) * 2);
  m.Host->Route.Gate = nullptr;
}

// The other machine's keys are all known; every fourth tick this machine,
// ahead of it, holds back HoldMs. Each hold costs its own length and no more,
// is a sleep of the pacing's own (never a wait on the network), and the
// ticks between keep their pace.
struct HoldingPeer : PeerGate {
  PitTime Hold = 0;
  uint32_t Asked = UINT32_MAX, Holds = 0;
  void Attach(HostRunner&) override {}
  void LocalKey(HostRunner&, uint8_t, bool, bool) override {}
  bool MayReach(HostRunner&, Pc&, PitTime, int) override { return true; }
  const char* Title() const override { return ""; }
  PitTime HoldBack(HostRunner&, Pc&, PitTime until) override {
    const uint32_t tick = uint32_t(until / PitUnitsPerTick);
    if (tick == Asked || tick % 4 != 0) return 0;
    Asked = tick;
    ++Holds;
    return Hold;
  }
};

TEST(PacingStep, AHoldBackCostsItsLengthAndNoMore) {
  for (const PitTime late : {PitTime(0), PitUnitsPerTick / 4}) {
    SCOPED_TRACE(testing::Message() << "the host busy for " << late << " units before each wait");
    Machine m;
    HoldingPeer peer;
    peer.Hold = PitFromMilliseconds(3);
    m.Host->Route.Gate = &peer;
    const int ticks = 400;
    std::vector<PitTime> ends;
    for (int i = 0; i < ticks; ++i) {
      m.Host->Real += late;
      ends.push_back(m.Tick());
    }
    EXPECT_EQ(m.Host->PeerWaits, 0);
    EXPECT_EQ(peer.Holds, uint32_t(ticks / 4));
    // Real time is emulated time and the holds, to within a tick.
    const double expected = double(m.Host->Clock) + double(peer.Holds * peer.Hold);
    EXPECT_NEAR(double(ends.back()), expected, double(PitUnitsPerTick));
    for (size_t i = 1; i < ends.size(); ++i) {
      const double tick = double(PitUnitsPerTick) + ((i + 1) % 4 == 0 ? double(peer.Hold) : 0.0);
      ASSERT_NEAR(double(ends[i] - ends[i - 1]), tick, double(PitUnitsPerTick) * 0.05) << i;
    }
    m.Host->Route.Gate = nullptr;
  }
}

// Every eighth tick the other machine's keys come 40 ms late. A wait to
// confirm a state (a recording's checkpoint) is made up, and the game keeps
// its pace; a wait for a machine behind this one is not, and this one falls back.
struct LateKeys : PeerGate {
  const PitTime* Real = nullptr;
  bool KeepsPace = false;
  PitTime LateUntil = 0;
  uint32_t Asked = UINT32_MAX;
  void Attach(HostRunner&) override {}
  void LocalKey(HostRunner&, uint8_t, bool, bool) override {}
  bool MayReach(HostRunner&, Pc&, PitTime until, int) override {
    const uint32_t tick = uint32_t(until / PitUnitsPerTick);
    if (tick != Asked && tick % 8 == 0) LateUntil = *Real + PitFromMilliseconds(40);
    Asked = tick;
    return *Real >= LateUntil;
  }
  const char* Title() const override { return ""; }
  int ServeWithinMs() const override { return 5; }
  bool WaitKeepsPace() const override { return KeepsPace; }
};

TEST(PacingStep, AWaitToConfirmIsMadeUpAndAWaitForAMachineBehindIsNot) {
  for (const bool keeps : {true, false}) {
    SCOPED_TRACE(keeps ? "keys on their way" : "a machine behind");
    Machine m;
    LateKeys peer;
    peer.Real = &m.Host->Real;
    peer.KeepsPace = keeps;
    m.Host->Route.Gate = &peer;
    const int ticks = 400;
    for (int i = 0; i < ticks; ++i) m.Tick();
    EXPECT_GT(m.Host->PeerWaits, ticks / 8);
    const double lost = double(m.Host->Real) - double(m.Host->Clock);
    if (keeps)
      EXPECT_LT(lost, double(PitUnitsPerTick));
    else
      EXPECT_GT(lost, double(ticks / 8) * double(PitFromMilliseconds(40)));
    m.Host->Route.Gate = nullptr;
  }
}

TEST(PacingStep, AReplaysJumpRunsUnpacedToItsTimeThenPacesFromThere) {
  Machine m;
  ReplayPlayer player;
  ReplaySeeker seeker(player, 2);
  m.Host->Pacer.Seeker = &seeker;
  for (int i = 0; i < 5; ++i) m.Tick();
  seeker.FastUntil = 20 * PitHz;
  const int sleeps = m.Host->Sleeps;
  const PitTime startReal = m.Host->Real;
  while (m.Host->Clock < seeker.FastUntil) m.Tick();
  EXPECT_EQ(m.Host->Sleeps, sleeps);
  EXPECT_EQ(m.Host->Resyncs, 1);
  EXPECT_EQ(seeker.FastUntil, 0u);
  EXPECT_LT(m.Host->Real - startReal, PitHz);
  const PitTime arrived = m.Host->Clock, arrivedReal = m.Host->Real;
  for (int i = 0; i < 100; ++i) m.Tick();
  EXPECT_NEAR(double(m.Host->Real - arrivedReal), double(m.Host->Clock - arrived), double(PitUnitsPerTick) * 2);
}

}  // namespace
