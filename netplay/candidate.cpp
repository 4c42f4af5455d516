/*
 * Keeps the state of a joining machine's handshake and answers with verdicts; the caller does the
 * sending. After Contact and Connected, a matching Hello starts the measuring. The caller must
 * report each ping through Pinged, since pongs are checked against those times, and the fifth
 * counted pong brings the welcome.
 */
#include "netplay/candidate.h"

#include <algorithm>
#include <cstring>

namespace {

using Stage = Candidate::Stage;

bool Expired(const Candidate& c, uint32_t nowMs) {
  return c.Now != Stage::Connecting && nowMs - c.SinceMs >= Candidate::LimitMs;
}

// A pong must echo a ping this side sent, newer than the last one answered.
Verdict TakePong(Candidate& c, const Packet& p, uint32_t nowMs) {
  // Offsets from the first ping still compare rightly when the clock wraps. With pings from 1000
  // to 1100, stamp 1150 gives 150 > 100 and is dropped, and 990 wraps to a huge offset.
  const uint32_t sinceFirst = p.Stamp - c.FirstPingMs;
  if (sinceFirst > c.LastPingMs - c.FirstPingMs) return Verdict::Drop;
  // Overtaken by a later answer: harmless, but not counted.
  if (c.Pongs > 0 && sinceFirst <= c.LastPongStamp - c.FirstPingMs) return Verdict::Wait;
  c.LastPongStamp = p.Stamp;
  // Stays within the array, because the last sample ends Measuring.
  c.RoundTripsMs[c.Pongs++] = nowMs - p.Stamp;
  if (c.Pongs < Candidate::Samples) return Verdict::Wait;
  c.Now = Stage::Welcomed;
  return Verdict::Welcome;
}

}  // namespace

void Contact(Candidate& c, uint32_t nowMs) {
  c = Candidate{};
  c.Now = Stage::Connecting;
  c.SinceMs = nowMs;
}

void Connected(Candidate& c, uint32_t nowMs) {
  // Restarts the time limit, so time spent connecting does not count.
  Contact(c, nowMs);
  c.Now = Stage::AwaitHello;
}

Verdict TakeHandshake(Candidate& c, const Packet& p, bool wellFormed, const char* version, uint32_t nowMs) {
  if (!wellFormed || Expired(c, nowMs)) return Verdict::Drop;
  if (c.Now == Stage::AwaitHello && p.Type == PacketType::Hello) {
    if (std::strcmp(p.Version, version) != 0) {
      c.Now = Stage::Leaving;
      return Verdict::RefuseVersion;
    }
    c.Now = Stage::Measuring;
    return Verdict::Ping;
  }
  if (c.Now == Stage::Measuring && p.Type == PacketType::Pong && c.Pings > 0) return TakePong(c, p, nowMs);
  return Verdict::Drop;
}

Verdict TimeHandshake(const Candidate& c, uint32_t nowMs) {
  // Must come before Expired, which would judge a free slot by its zero SinceMs.
  if (c.Now == Stage::Free) return Verdict::Wait;
  if (Expired(c, nowMs)) return Verdict::Drop;
  if (c.Now == Stage::Measuring && nowMs - c.LastPingMs >= Candidate::PingEveryMs) return Verdict::Ping;
  return Verdict::Wait;
}

void Pinged(Candidate& c, uint32_t nowMs) {
  if (c.Pings++ == 0) c.FirstPingMs = nowMs;
  c.LastPingMs = nowMs;
}

uint32_t HandshakeWaitMs(const Candidate& c, uint32_t nowMs) {
  if (c.Now == Stage::Free || c.Now == Stage::Connecting) return UINT32_MAX;
  const uint32_t left = Expired(c, nowMs) ? 0 : Candidate::LimitMs - (nowMs - c.SinceMs);
  if (c.Now != Stage::Measuring) return left;
  const uint32_t sincePing = nowMs - c.LastPingMs;
  // 30 ms after a ping this gives 20, unless the limit comes sooner.
  return std::min(left, sincePing >= Candidate::PingEveryMs ? 0 : Candidate::PingEveryMs - sincePing);
}

// Needs all samples taken: 40, 90, 35, 38, 200 give 40, so one slow answer hardly matters.
uint32_t MiddleRoundTrip(const Candidate& c) {
  uint32_t sorted[Candidate::Samples];
  std::copy(c.RoundTripsMs, c.RoundTripsMs + Candidate::Samples, sorted);
  std::nth_element(sorted, sorted + Candidate::Samples / 2, sorted + Candidate::Samples);
  return sorted[Candidate::Samples / 2];
}
