/*
 * Runs two sessions against each other over an in-memory wire, one per thread, timed by the wire's
 * virtual clock. PlayPacedPair starts both sides; each shakes hands, builds its host from the
 * agreed start, attaches net play and the key watcher, then runs headless. During the run, Pace
 * turns emulated time into sleeps on the wire, and Waited notes when keys changed.
 */
#include "support/paced_pair.h"

#include <thread>

#include "frontends/start/build_session.h"
#include "game/rules.h"
#include "game/state/program.h"
#include "netplay/net_start.h"
#include "session/script.h"

void PacedSide::Pace(Pc& pc, PitTime until) {
  if (!Anchored) {
    Anchored = true;
    AnchorMs = WireNowMs(*Wire);
    AnchorPaced = Clock;
  }
  SleepOnWire(*Wire, End, AnchorMs + uint32_t(MillisecondsFromPit(until - AnchorPaced)));
  const uint32_t before = WireNowMs(*Wire);
  // The wait for the other side's keys as the headless host's, watched for what it tells.
  if (Route.Gate)
    while (!Route.Gate->Paused() && !Route.Gate->MayReach(*this, pc, until, 10))
      WaitTold = WaitTold || *Route.Gate->WaitNotice() != 0;
  HeadlessHost::Pace(pc, until);
  // A wait at the gate moves the anchor, so later sleeps are counted from here: a 20 ms wait
  // shifts the following deadlines by 20 ms instead of being caught up.
  if (WireNowMs(*Wire) != before) {
    AnchorMs = WireNowMs(*Wire);
    AnchorPaced = Clock;
  }
}

void KeyChanges::Waited(HostRunner& runner, Pc&) {
  const uint32_t now = WireNowMs(*Wire);
  while (ChangedMs.size() < ChangeAt.size() && runner.Clock >= ChangeAt[ChangedMs.size()]) ChangedMs.push_back(now);
  // Down is left alone during a catch-up, so a key that still differs afterwards is recorded then,
  // with the later time.
  if (!runner.Game || (Net && Net->CatchingUp())) return;
  for (Seat seat : {Seat::Blue, Seat::Green}) {
    const bool down = runner.Game->Keyboard.KeyDown[KeyOf(seat, Action::Up).Make] != 0;
    if (down == Down[int(seat)]) continue;
    Down[int(seat)] = down;
    SeenMs[int(seat)].push_back(now);
  }
}

void PlayPacedSide(PairSide& side, MemoryWire& wire, Seat seat, bool lockstep, const std::string& script,
                   const std::vector<PitTime>& changes) {
  side.Net.Link.Net = MemoryEnd(wire, seat == Seat::Blue ? 0 : 1);
  side.Net.Link.Peer = 0;
  Agreement agreed;
  agreed.Rounds.Lockstep = lockstep;
  StartSettings start;
  start.Clock = DateTime{2024, 5, 17, 12, 30, 0, 0};
  const Handshake shaken = seat == Seat::Blue
                               ? WaitForJoiner(side.Net.Link, start, NetVersion, 0, nullptr, agreed, side.Error)
                               : JoinHost(side.Net.Link, NetVersion, agreed, side.Error);
  // A failed handshake returns with Status still -1, and the caller still has to leave the wire.
  if (shaken != Handshake::Agreed) return;
  StartAgreed(side.Net, seat, agreed);
  HostOptions o;
  o.Machine = agreed.Start;
  o.NetHost = seat == Seat::Blue;
  if (!ParseScript(script, "script", side.Host.Player.Actions, side.Error)) return;
  side.Host.Wire = &wire;
  side.Host.End = seat == Seat::Blue ? 0 : 1;
  side.Host.EchoErrors = false;
  side.Host.Route.Seats = SeatsOf(o, false, true);
  side.Keys.Wire = &wire;
  side.Keys.Net = &side.Net;
  side.Keys.ChangeAt = changes;
  side.Keys.ChangedMs.reserve(changes.size());
  for (auto& seen : side.Keys.SeenMs) seen.reserve(changes.size() * 4 + 16);
  side.Net.Attach(side.Host);
  side.Net.Joined(side.Host, nullptr);
  AddWatcher(side.Host, side.Keys);
  Pc pc(side.Host, o.Machine);
  side.Status = RunHeadless(side.Host, pc);
}

void PlayPacedPair(PairSide& blue, PairSide& green, MemoryWire& wire, bool lockstep, const std::string& blueScript,
                   const std::vector<PitTime>& blueChanges, const std::string& greenScript,
                   const std::vector<PitTime>& greenChanges) {
  std::thread other([&] {
    PlayPacedSide(green, wire, Seat::Green, lockstep, greenScript, greenChanges);
    LeaveWire(wire, 1);
  });
  PlayPacedSide(blue, wire, Seat::Blue, lockstep, blueScript, blueChanges);
  // Must come before the join: the other thread may be waiting for the clock, which stands still
  // while this side counts as working.
  LeaveWire(wire, 0);
  other.join();
}
