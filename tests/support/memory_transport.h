#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "netplay/transport.h"

// Two transports joined in memory, for two sessions in one process, each on
// a thread of its own. Time is virtual: it stands while either side works and
// moves only when both wait, to the earliest deadline or delivery, so that
// nothing in a run depends on the machine's speed. Loose datagrams may be
// lost or overtaken; reliable ones come late instead of never, and in order.
struct MemoryWire {
  struct Datagram {
    uint32_t At = 0;  // when it arrives
    uint8_t Channel = 0;
    bool Gone = false;  // the other side closed
    std::vector<uint8_t> Bytes;
  };
  struct Faults {
    uint32_t DelayMs = 1, JitterMs = 0;
    uint32_t LossPercent = 0;  // of datagrams, loose and (as a resend later) reliable
    uint32_t Seed = 1;
  };

  explicit MemoryWire(const Faults& faults) : Given(faults), Dice(faults.Seed) {}

  std::mutex Lock;
  std::condition_variable Moved;
  Faults Given;
  std::minstd_rand Dice;
  uint32_t NowMs = 1;
  std::vector<Datagram> Queue[2];   // to each side, by arrival
  uint32_t LastReliable[2] = {};    // the latest arrival of a reliable one, per side
  bool Waiting[2] = {}, Done[2] = {};
  uint32_t WakeAt[2] = {};
};

// Side `side` (0 or 1) of `wire`; the other is its only peer, PeerId 0.
std::unique_ptr<Transport> MemoryEnd(MemoryWire& wire, int side);
// Side `side` sleeps until the wire's clock reaches `untilMs`, as a paced
// machine sleeps to its next frame; what arrives meanwhile waits to be polled.
void SleepOnWire(MemoryWire& wire, int side, uint32_t untilMs);
uint32_t WireNowMs(MemoryWire& wire);
// The side stopped for good: the other no longer waits for it to wait.
void LeaveWire(MemoryWire& wire, int side);
