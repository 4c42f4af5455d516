// Any bytes into the meeting server: the message reader takes exactly what
// its writer makes; the probe reader likewise; the same bytes as a peers file
// give only well-formed peers; and a stream of datagrams from a room's seats,
// a spectator and a stranger leaves the rooms of a community's server whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "netplay/meet_stream.h"
#include "netplay/watch_feed.h"
#include "server/community.h"
#include "server/meet_core.h"

namespace {

// Drops everything, but never takes a connection that is not one.
struct NullOut : meet::Outbox {
  static void Check(meet::ConnId c) {
    if (c >= 8) std::abort();
  }
  void Send(meet::ConnId c, uint8_t, const uint8_t*, size_t, bool) override { Check(c); }
  void Close(meet::ConnId c) override { Check(c); }
  size_t Pending(meet::ConnId c) const override { return Check(c), 0; }
  uint32_t RoundTripMs(meet::ConnId c) const override { return Check(c), 1; }
};

void CheckRoundTrip(const uint8_t* data, size_t size) {
  meet::Message m;
  if (meet::ReadMessage(data, size, m)) {
    uint8_t again[meet::MaxMessageBytes];
    const size_t n = meet::WriteMessage(m, again);
    if (n != size || std::memcmp(again, data, size) != 0) std::abort();
    // What a spectator makes of it.
    static WatchFeed feed;
    if (feed.Stream[0].size() > (1u << 16)) feed = WatchFeed{};
    TakeStreamMessage(feed, m);
  }
  uint8_t kind = 0;
  uint32_t token = 0;
  if (meet::ReadProbe(data, size, kind, token)) {
    uint8_t again[meet::ProbeBytes];
    meet::WriteProbe(kind, token, again);
    if (std::memcmp(again, data, meet::ProbeBytes) != 0) std::abort();
  }
}

void CheckPeers(const uint8_t* data, size_t size) {
  std::vector<meet::Peer> peers;
  std::string error;
  if (!meet::ReadPeers(std::string(reinterpret_cast<const char*>(data), size), 'B', peers, error)) {
    if (error.empty()) std::abort();
    return;
  }
  for (const meet::Peer& p : peers) {
    const auto* address = reinterpret_cast<const uint8_t*>(p.Address.data());
    if (p.Name == 'B' || !meet::IsCodeChar(p.Name) || p.Port == 0 || !meet::IsAddressText(address, p.Address.size()))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRoundTrip(data, size);
  CheckPeers(data, size);
  NullOut out;
  static meet::Core core;
  meet::Limits limits;
  limits.Connections = 8;
  meet::StartCore(core, limits, out);
  // Codes of C are another server's: asking for one is answered with where it is.
  core.Group.Own = 'B';
  core.Group.Peers = {meet::Peer{'C', "c.example.org", 27971}};
  meet::ConnId conns[4];
  meet::Refusal why{};
  for (uint32_t i = 0; i < 4; ++i) conns[i] = meet::Accept(core, meet::Endpoint{i + 1, 9}, i == 3, 0, why);
  // Each datagram: a byte for who sends on which channel and when, a length byte, the bytes.
  uint64_t now = 0;
  size_t at = 0;
  while (at + 2 <= size) {
    const uint8_t who = data[at], length = data[at + 1];
    at += 2;
    const size_t n = std::min<size_t>(length, size - at);
    now += who >> 4;
    meet::Receive(core, conns[who & 3], uint8_t((who >> 2) & 3), data + at, n, now);
    if ((who & 0xF0) == 0xF0) meet::Disconnected(core, conns[who & 3], now);
    meet::Tick(core, now);
    at += n;
  }
  return 0;
}
