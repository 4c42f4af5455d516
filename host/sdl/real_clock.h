#pragma once
#include <atomic>
#include <cstdint>

#include "platform/clock.h"
#include "platform/time.h"

// Real time since the host started, counted in PIT units without drift, and
// how far emulated time is set back from it (it stood still while the host
// fell far behind, or while paused).
struct RealClock {
  uint64_t Start = 0;      // performance counter at start
  uint64_t Frequency = 1;  // counts per second
  std::atomic<PitTime> SetBack{0};  // read by the audio thread
};

void StartClock(RealClock& c);
PitTime PitSinceStart(const RealClock& c);
// The emulated time that is due now by the real clock.
PitTime PacedNow(const RealClock& c);

// The local date and time now, for a PC whose clock should be set like a real one.
DateTime LocalDateTime();
