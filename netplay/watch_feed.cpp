/*
 * Fills one key buffer per seat from the server's messages and plays both back into the emulated
 * keyboard, tick by tick. MayReach drives it: it reads the network, appends what arrived through
 * TakeStreamMessage, and lets the clock into a tick only once both seats' keys for it are here.
 * ApplyDue then decodes those ticks and advances Applied. When Applied meets the earlier of the
 * two ends, MayReach asks the program to quit.
 */
#include "netplay/watch_feed.h"

#include <algorithm>
#include <cstring>

#include "netplay/lockstep.h"
#include "netplay/meet_stream.h"
#include "netplay/net_notices.h"
#include "platform/pc.h"

namespace {

// A tick needs both seats' keys: with 120 and 117 known, tick 116 is the last that can be played.
uint32_t Playable(const WatchFeed& f) { return std::min(f.Known[0], f.Known[1]); }
uint32_t Last(const WatchFeed& f) { return std::min(f.Ends[0], f.Ends[1]); }

void ApplyTick(WatchFeed& f, Pc& pc, int seat) {
  TickKeys keys;
  std::vector<uint8_t>& s = f.Stream[seat];
  f.Read[seat] += DecodeTick(s.data() + f.Read[seat], s.size() - f.Read[seat], keys);
  for (int i = 0; i < keys.Count; ++i) QueueKey(pc.Keyboard, keys.Keys[i].Make, keys.Keys[i].Extended, keys.Keys[i].Down);
  // What was played goes, in place, once it is most of the buffer.
  if (f.Read[seat] > s.size() / 2 && f.Read[seat] > 4096) {
    // Waiting until over half is read means fewer bytes are moved than were consumed since the
    // last erase.
    s.erase(s.begin(), s.begin() + std::ptrdiff_t(f.Read[seat]));
    f.Read[seat] = 0;
  }
}

void ServeStreams(WatchFeed& f, int ms) {
  TransportEvent e;
  uint8_t buffer[meet::MaxMessageBytes];
  int got = f.Link.Net->Poll(e, uint32_t(ms));
  while (got > 0) {
    meet::Message m;
    if (e.What == TransportEvent::Kind::Received && e.Peer == f.Meet.Server && e.Size <= sizeof buffer) {
      std::memcpy(buffer, e.Bytes, e.Size);
      if (meet::ReadMessage(buffer, e.Size, m)) TakeStreamMessage(f, m);
    }
    if (e.What == TransportEvent::Kind::Gone && e.Peer == f.Meet.Server) {
      // Gone without an end: the session stops where the streams do.
      f.Meet.Server = NoPeer;
      // Must be read before the ends are lowered below, which overwrites the UINT32_MAX that marks
      // a missing end.
      f.Meet.Gone = f.Ends[0] == UINT32_MAX || f.Ends[1] == UINT32_MAX;
      f.Ends[0] = std::min(f.Ends[0], f.Known[0]);
      f.Ends[1] = std::min(f.Ends[1], f.Known[1]);
    }
    got = f.Link.Net->Poll(e, 0);
  }
}

}  // namespace

bool TakeStreamMessage(WatchFeed& f, const meet::Message& m) {
  const int seat = m.Seat;
  if (m.Kind == meet::Type::StreamEnd) {
    // Capped at what arrived, or Applied could never reach the end and the wait would not finish.
    f.Ends[seat] = std::min(m.Tick, f.Known[seat]);
    return true;
  }
  // Only a piece starting exactly at Known fits: at 40, one of 8 ticks from 40 leads to 48, while
  // a repeat or a gap is refused.
  if (m.Kind != meet::Type::Stream || m.Tick != f.Known[seat] || f.Stream[seat].size() + m.Size > WatchFeed::Room)
    return false;
  f.Stream[seat].insert(f.Stream[seat].end(), m.Bytes, m.Bytes + m.Size);
  f.Known[seat] += m.TickCount;
  return true;
}

bool AwaitFirstTicks(WatchFeed& f, uint32_t ms) {
  const uint32_t began = NowMs(f.Link);
  while (Playable(f) == 0 && f.Meet.Server != NoPeer && NowMs(f.Link) - began < ms) ServeStreams(f, 100);
  return Playable(f) > 0;
}

PitTime WatchFeed::NextTime() const { return Over ? PitNever : StartOfTick(Applied); }

void WatchFeed::ApplyDue(HostRunner&, Pc& pc, PitTime now) {
  while (!Over && StartOfTick(Applied) <= now && Applied < Playable(*this)) {
    ApplyTick(*this, pc, 0);
    ApplyTick(*this, pc, 1);
    ++Applied;
  }
}

void WatchFeed::Ended(HostRunner&, const Pc&, int) {
  if (Meet.Server != NoPeer) Link.Net->Part(Meet.Server, Parting::Later);
  CloseLink(Link, 500);
}

bool WatchFeed::FarBehind(PitTime clock) const {
  // Half a second of ticks behind the players is no longer following live.
  constexpr uint32_t LiveTicks = 9;
  // With 110 ticks playable, a clock in tick 100 is far behind, one in tick 101 is not.
  return !Over && TickOf(clock) + LiveTicks < Playable(*this);
}

void WatchFeed::Attach(HostRunner& runner) {
  runner.Route.Gate = this;
  Stream[0].reserve(Room);
  Stream[1].reserve(Room);
  AddInput(runner, *this);
  AddWatcher(runner, *this);
}

bool WatchFeed::MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) {
  if (Over) return true;
  const bool known = TickOf(until) < Playable(*this);
  ServeStreams(*this, known ? 0 : ms);
  if (TickOf(until) < Playable(*this)) return true;
  // Ticks already received are played out first, even after the server has gone.
  if (Applied >= Last(*this)) {
    Over = true;
    if (Meet.Gone) NoticeText = net_notices::AsNotice(ServerGoneText);
    runner.WriteError(Meet.Gone ? std::string("dredmole: ") + ServerGoneText + "\n" : "dredmole: the session is over\n");
    pc.QuitRequested = true;
    return true;
  }
  return false;
}
