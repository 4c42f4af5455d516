#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "netplay/net_link.h"
#include "netplay/meet_path.h"
#include "session/peer_gate.h"
#include "session/runner.h"

// A spectator's side of a room: both seats' key streams from the meeting
// server, applied at their ticks in the order the players apply them. The
// clock runs as fast as the host lets it while the streams are ahead (a
// headless spectator catches up at full speed) and then waits for them; it
// sends no keys, so the players never wait for it.
struct WatchFeed : TimedInput, SessionWatcher, PeerGate {
  static constexpr size_t Room = (1u << 20) + 4096;  // a whole stream, as the server keeps it

  NetLink Link;
  MeetLink Meet;
  std::vector<uint8_t> Stream[2];  // undelivered ticks, from Read[seat] on
  size_t Read[2] = {};
  uint32_t Known[2] = {};          // ticks below it have arrived
  uint32_t Ends[2] = {UINT32_MAX, UINT32_MAX};
  uint32_t Applied = 0;
  bool Over = false;
  std::string TitleText;
  std::string NoticeText;  // why the feed stopped before the session's end

  PitTime NextTime() const override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void Waited(HostRunner&, Pc&) override {}
  void Ended(HostRunner& runner, const Pc& pc, int status) override;

  void Attach(HostRunner& runner) override;
  void LocalKey(HostRunner&, uint8_t, bool, bool) override {}
  bool MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) override;
  const char* Title() const override { return TitleText.c_str(); }
  bool FarBehind(PitTime clock) const override;
  const char* Notice() const override { return NoticeText.c_str(); }
};

// Waits up to `ms` for both seats' first tick, which the clock starts on.
bool AwaitFirstTicks(WatchFeed& feed, uint32_t ms);
// A Stream or StreamEnd message into the feed; false when it does not follow on.
bool TakeStreamMessage(WatchFeed& feed, const meet::Message& m);
