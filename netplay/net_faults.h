#pragma once
#include <cstdint>

struct Pc;

// Faults a test build plants in a network session to see them caught; the
// program itself plants none, so neither costs it anything.
struct NetFaults {
  const char* Version = nullptr;  // announced in the handshake in place of this build's
  // Called as each tick begins on its first run (not while frames are played
  // again), before the tick's fingerprint: a change there is a desync.
  void (*AtTick)(void* context, Pc& pc, uint32_t tick) = nullptr;
  void* Context = nullptr;
  uint32_t HeadlessWaitMs = 0;  // a headless host's wait for its joiner, in place of the usual
};
