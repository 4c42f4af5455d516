#pragma once
#include <cstdint>

#include "netplay/packet.h"

// The host's view of one machine that is trying to join, as a state machine
// that takes each message only in its turn: the Hello, then the answers to
// its pings. Whatever comes out of turn, or too late, ends the candidate, so
// neither junk nor a silent machine can hold a place for long. Until ENet has
// the connection it alone decides how long to try: losses there cost no time.
struct Candidate {
  enum class Stage : uint8_t { Free, Connecting, AwaitHello, Measuring, Welcomed, Leaving };
  static constexpr int Samples = 5;           // answered pings whose middle value counts
  static constexpr uint32_t LimitMs = 8000;   // from the connection to the welcome
  static constexpr uint32_t PingEveryMs = 50;

  Stage Now = Stage::Free;
  uint32_t SinceMs = 0;  // the connection
  uint32_t FirstPingMs = 0, LastPingMs = 0, LastPongStamp = 0;
  int Pings = 0, Pongs = 0;
  uint32_t RoundTripsMs[Samples] = {};
};

enum class Verdict : uint8_t { Wait, Ping, Welcome, RefuseVersion, Drop };

// A machine appeared in this slot at `nowMs` (before its connection is complete).
void Contact(Candidate& c, uint32_t nowMs);
// Its connection is complete (the host says its Hello): the joiner's Hello is due.
void Connected(Candidate& c, uint32_t nowMs);
// A packet from the candidate (`wellFormed` false for one that did not read).
Verdict TakeHandshake(Candidate& c, const Packet& p, bool wellFormed, const char* version, uint32_t nowMs);
// What time alone asks for: the next ping, or giving up on it.
Verdict TimeHandshake(const Candidate& c, uint32_t nowMs);
// A ping went out at `nowMs`.
void Pinged(Candidate& c, uint32_t nowMs);
// Milliseconds until TimeHandshake may say something else.
uint32_t HandshakeWaitMs(const Candidate& c, uint32_t nowMs);
// The middle one of the measured round trips.
uint32_t MiddleRoundTrip(const Candidate& c);
