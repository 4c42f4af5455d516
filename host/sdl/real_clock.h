#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/time.h"

// Real time since the host started, counted in PIT units without drift.
struct RealClock {
  uint64_t Start = 0;      // performance counter at start
  uint64_t Frequency = 1;  // counts per second
};

void StartClock(RealClock& c);
PitTime PitSinceStart(const RealClock& c);

// The local date and time now, for a PC whose clock should be set like a real one.
DateTime LocalDateTime();
