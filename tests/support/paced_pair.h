#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "netplay/net_play.h"
#include "support/memory_transport.h"

// Two machines' sessions over a wire in memory, each paced to the wire's
// virtual clock as a window is to the real one: a wait for the other side's
// keys is not made up afterwards. What they show is timed on that clock.

constexpr uint32_t NoWireTime = UINT32_MAX;

struct PacedSide : HeadlessHost {
  MemoryWire* Wire = nullptr;
  int End = 0;
  bool Anchored = false;
  uint32_t AnchorMs = 0;
  PitTime AnchorPaced = 0;
  bool WaitTold = false;  // a wait for the other side's keys was told to the player
  void Pace(Pc& pc, PitTime until) override;
};

// When (on the wire's clock) this machine's player changed its Up key, as
// the script says, and when each tank's Up key changed in the game here.
struct KeyChanges : SessionWatcher {
  MemoryWire* Wire = nullptr;
  const NetPlay* Net = nullptr;     // frames played again after a correction are not seen
  std::vector<PitTime> ChangeAt;    // emulated times of this player's changes
  std::vector<uint32_t> ChangedMs;  // when the clock here reached each
  std::vector<uint32_t> SeenMs[2];  // each change of each seat's key, as the game here saw it
  bool Down[2] = {};
  void Waited(HostRunner& runner, Pc& pc) override;
};

struct PairSide {
  PacedSide Host;
  NetPlay Net;
  KeyChanges Keys;
  int Status = -1;
  std::string Error;
};

// The handshake as --host and --join make it, then the session, with
// `script` and the change times of this side's Up key in it.
void PlayPacedSide(PairSide& side, MemoryWire& wire, Seat seat, bool lockstep, const std::string& script,
                   const std::vector<PitTime>& changes);
// Both sides, the joiner on a thread of its own.
void PlayPacedPair(PairSide& blue, PairSide& green, MemoryWire& wire, bool lockstep, const std::string& blueScript,
                   const std::vector<PitTime>& blueChanges, const std::string& greenScript,
                   const std::vector<PitTime>& greenChanges);
