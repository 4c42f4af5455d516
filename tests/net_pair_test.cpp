// Two machines' sessions in one process over a transport pair in memory, on
// virtual time, with the link's delay and losses: the handshake agrees, and
// both sides end on the same state with no desync found on the way.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "ai/computer_player.h"
#include "frontends/headless/headless_host.h"
#include "frontends/start/build_session.h"
#include "game/state/program.h"
#include "netplay/net_start.h"
#include "netplay/rollback.h"
#include "session/fingerprint.h"
#include "session/script.h"
#include "support/memory_transport.h"

namespace {

// Ends the program as it ends, with the fingerprint of where it stopped.
struct LastState : SessionWatcher {
  uint64_t Print = 0;
  uint32_t Ticks = 0;
  void Waited(HostRunner&, Pc&) override {}
  void Ended(HostRunner& runner, const Pc&, int) override {
    if (runner.Game) Print = StateFingerprint(*runner.Game, runner.Game->ActiveRound);
  }
};

struct Side {
  HeadlessHost Host;
  NetPlay Net;
  LastState Last;
  std::unique_ptr<ComputerPlayers> Computers;
  int Status = -1;
};

// BLUE starts the match and ends it after a few seconds of a round; a computer drives each tank.
constexpr const char* HostScript = "wait 2000 ms\ntap f1\nwait 7000 ms\ntap esc\nwait 1500 ms\ntap esc\nwait 2000 ms\n";
constexpr const char* JoinScript = "wait 30000 ms\n";

// The handshake as --host and --join make it, then the session.
void Play(Side& side, MemoryWire& wire, Seat seat, const StartSettings& start, const RoundRules& rounds) {
  std::string error;
  side.Net.Link.Net = MemoryEnd(wire, seat == Seat::Blue ? 0 : 1);
  side.Net.Link.Peer = 0;
  Agreement agreed;
  agreed.Rounds = rounds;
  const Handshake shaken = seat == Seat::Blue
                               ? WaitForJoiner(side.Net.Link, start, NetVersion, 0, nullptr, agreed, error)
                               : JoinHost(side.Net.Link, NetVersion, agreed, error);
  ASSERT_EQ(shaken, Handshake::Agreed) << error;
  StartAgreed(side.Net, seat, agreed);
  HostOptions o;
  o.Machine = agreed.Start;
  o.NetHost = seat == Seat::Blue;
  o.Computer[int(seat)] = ComputerLevel::Hard;
  ASSERT_TRUE(ParseScript(seat == Seat::Blue ? HostScript : JoinScript, "script", side.Host.Player.Actions, error));
  side.Host.EchoErrors = false;
  side.Host.Route.Seats = SeatsOf(o, false, true);
  side.Net.Attach(side.Host);
  side.Computers = AddComputerPlayers(side.Host, o);
  side.Net.Joined(side.Host, nullptr);
  AddWatcher(side.Host, side.Last);
  Pc pc(side.Host, o.Machine);
  side.Status = RunHeadless(side.Host, pc);
}

uint64_t Corrections(const Side& side) {
  const Rollback* guesses = side.Net.Mode->Guesses();
  return guesses ? guesses->Corrections : 0;
}

struct Case {
  const char* What;
  bool Lockstep;
  MemoryWire::Faults Link;
};

TEST(NetPair, BothSidesEndOnTheSameState) {
  const Case cases[] = {
      {"lockstep, a fast link", true, {5, 0, 0, 1}},
      {"lockstep, slow and lossy", true, {60, 40, 20, 2}},
      {"rollback, a fast link", false, {5, 0, 0, 3}},
      {"rollback, slow and lossy", false, {80, 60, 20, 4}},
  };
  for (const Case& c : cases) {
    StartSettings start;
    start.Clock = DateTime{2024, 5, 17, 12, 30, 0, 0};
    RoundRules rounds;
    rounds.Lockstep = c.Lockstep;
    MemoryWire wire(c.Link);
    Side blue, green;
    std::thread other([&] {
      Play(green, wire, Seat::Green, StartSettings{}, rounds);
      LeaveWire(wire, 1);
    });
    Play(blue, wire, Seat::Blue, start, rounds);
    LeaveWire(wire, 0);
    other.join();
    for (const Side* side : {&blue, &green}) {
      EXPECT_EQ(side->Status, 0) << c.What << "\n" << side->Host.ErrorText;
      EXPECT_EQ(side->Net.Status(), 0) << c.What << "\n" << side->Host.ErrorText;
    }
    EXPECT_NE(blue.Last.Print, 0u) << c.What;
    EXPECT_EQ(blue.Last.Print, green.Last.Print) << c.What << "\n" << blue.Host.ErrorText << green.Host.ErrorText;
    EXPECT_GT(blue.Net.Steps.Applied, 200u) << c.What;
    EXPECT_EQ(blue.Net.Steps.Applied, green.Net.Steps.Applied) << c.What;
    if (!c.Lockstep && c.Link.LossPercent > 0) {
      EXPECT_GT(Corrections(blue) + Corrections(green), 0u) << c.What;
    }
  }
}

}  // namespace
