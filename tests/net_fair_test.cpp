// Two paced machines in lockstep over a slow link in memory: each player's
// key shows on both machines at the same moment, after the same delay for
// both players, measured on the link's virtual clock.
#include <gtest/gtest.h>

#include <thread>

#include "frontends/headless/headless_host.h"
#include "frontends/start/build_session.h"
#include "game/rules.h"
#include "game/state/program.h"
#include "netplay/net_start.h"
#include "session/script.h"
#include "support/memory_transport.h"

namespace {

constexpr uint32_t NoTime = UINT32_MAX;

// Emulated time runs as the wire's clock does, as in a window: a wait for the
// other side's keys is not made up afterwards.
struct PacedSide : HeadlessHost {
  MemoryWire* Wire = nullptr;
  int End = 0;
  bool Anchored = false;
  uint32_t AnchorMs = 0;
  PitTime AnchorPaced = 0;

  void Pace(Pc& pc, PitTime until) override {
    if (!Anchored) {
      Anchored = true;
      AnchorMs = WireNowMs(*Wire);
      AnchorPaced = Clock;
    }
    SleepOnWire(*Wire, End, AnchorMs + uint32_t(MillisecondsFromPit(until - AnchorPaced)));
    const uint32_t before = WireNowMs(*Wire);
    HeadlessHost::Pace(pc, until);
    if (WireNowMs(*Wire) != before) {
      AnchorMs = WireNowMs(*Wire);
      AnchorPaced = Clock;
    }
  }
};

// When (on the wire's clock) this machine's player pressed, and when each tank's key reached the game.
struct KeyTimes : SessionWatcher {
  MemoryWire* Wire = nullptr;
  PitTime PressAt = 0;
  uint32_t Pressed = NoTime;
  uint32_t Shown[2] = {NoTime, NoTime};
  void Waited(HostRunner& runner, Pc&) override {
    const uint32_t now = WireNowMs(*Wire);
    if (Pressed == NoTime && runner.Clock >= PressAt) Pressed = now;
    if (!runner.Game) return;
    for (Seat seat : {Seat::Blue, Seat::Green})
      if (Shown[int(seat)] == NoTime && runner.Game->Keyboard.KeyDown[KeyOf(seat, Action::Up).Make])
        Shown[int(seat)] = now;
  }
};

struct Side {
  PacedSide Host;
  NetPlay Net;
  KeyTimes Keys;
  int Status = -1;
};

// BLUE starts a match; each player then holds its Up key, BLUE first.
constexpr PitTime BluePress = PitFromMilliseconds(6000), GreenPress = PitFromMilliseconds(8000);
constexpr const char* HostScript =
    "wait 2000 ms\ntap f1\nwait 4000 ms\npress w\nwait 1000 ms\nrelease w\nwait 4000 ms\ntap esc\nwait 1500 ms\n"
    "tap esc\nwait 2000 ms\n";
constexpr const char* JoinScript = "wait 8000 ms\npress up\nwait 1000 ms\nrelease up\nwait 30000 ms\n";

void Play(Side& side, MemoryWire& wire, Seat seat) {
  std::string error;
  side.Net.Link.Net = MemoryEnd(wire, seat == Seat::Blue ? 0 : 1);
  side.Net.Link.Peer = 0;
  Agreement agreed;
  agreed.Rounds.Lockstep = true;
  StartSettings start;
  start.Clock = DateTime{2024, 5, 17, 12, 30, 0, 0};
  const Handshake shaken = seat == Seat::Blue
                               ? WaitForJoiner(side.Net.Link, start, NetVersion, 0, nullptr, agreed, error)
                               : JoinHost(side.Net.Link, NetVersion, agreed, error);
  ASSERT_EQ(shaken, Handshake::Agreed) << error;
  StartAgreed(side.Net, seat, agreed);
  HostOptions o;
  o.Machine = agreed.Start;
  o.NetHost = seat == Seat::Blue;
  ASSERT_TRUE(ParseScript(seat == Seat::Blue ? HostScript : JoinScript, "script", side.Host.Player.Actions, error));
  side.Host.Wire = &wire;
  side.Host.End = seat == Seat::Blue ? 0 : 1;
  side.Host.EchoErrors = false;
  side.Host.Route.Seats = SeatsOf(o, false, true);
  side.Keys.Wire = &wire;
  side.Keys.PressAt = seat == Seat::Blue ? BluePress : GreenPress;
  side.Net.Attach(side.Host);
  side.Net.Joined(side.Host, nullptr);
  AddWatcher(side.Host, side.Keys);
  Pc pc(side.Host, o.Machine);
  side.Status = RunHeadless(side.Host, pc);
}

TEST(NetPair, LockstepShowsEachKeyOnBothMachinesAtOnce) {
  const uint32_t tickMs = 55;
  for (uint32_t oneWay : {25u, 75u, 150u}) {
    MemoryWire wire(MemoryWire::Faults{oneWay, 0, 0, 7});
    Side blue, green;
    std::thread other([&] {
      Play(green, wire, Seat::Green);
      LeaveWire(wire, 1);
    });
    Play(blue, wire, Seat::Blue);
    LeaveWire(wire, 0);
    other.join();
    ASSERT_EQ(blue.Status, 0) << blue.Host.ErrorText;
    ASSERT_EQ(green.Status, 0) << green.Host.ErrorText;
    const Side* sides[2] = {&blue, &green};
    uint32_t own[2] = {};
    for (int p = 0; p < 2; ++p) {
      const KeyTimes& mine = sides[p]->Keys;
      const KeyTimes& theirs = sides[1 - p]->Keys;
      ASSERT_NE(mine.Pressed, NoTime);
      ASSERT_NE(mine.Shown[p], NoTime) << oneWay << " ms, player " << p;
      ASSERT_NE(theirs.Shown[p], NoTime) << oneWay << " ms, player " << p;
      own[p] = mine.Shown[p] - mine.Pressed;
      const int32_t other = int32_t(theirs.Shown[p] - mine.Pressed);
      RecordProperty(std::string(p == 0 ? "blue_" : "green_") + std::to_string(oneWay) + "ms",
                     std::to_string(own[p]) + "/" + std::to_string(other));
      // Never before its own player sees it, nor more than a one-way trip after.
      EXPECT_GE(other + int32_t(tickMs), int32_t(own[p])) << oneWay << " ms one way, player " << p;
      EXPECT_LE(other, int32_t(own[p] + oneWay)) << oneWay << " ms one way, player " << p;
    }
    EXPECT_LE(own[0] > own[1] ? own[0] - own[1] : own[1] - own[0], tickMs) << oneWay << " ms one way";
  }
}

}  // namespace
