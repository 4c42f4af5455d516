#pragma once
#include <atomic>
#include <cstdint>

#include "frontends/common/paced_clock.h"
#include "session/os/local_time.h"
#include "platform/clock.h"
#include "platform/time.h"

// Real time since the host started, counted in PIT units without drift, and
// the emulated time it paces (frontends/common/paced_clock.h). The audio
// thread reads it too, so the anchor is kept in atomics.
struct RealClock {
  uint64_t Start = 0;      // performance counter at start
  uint64_t Frequency = 1;  // counts per second
  std::atomic<PitTime> AnchorReal{0}, AnchorPaced{0};
  std::atomic<uint32_t> Quarters{4};
  std::atomic<bool> Paused{false};
  // Read instead of the performance counter when set: a virtual clock for tests.
  const std::atomic<uint64_t>* Counter = nullptr;
};

void StartClock(RealClock& c);
// Starts the clock on a counter of the caller's instead of the performance
// counter, `frequency` counts a second: a virtual clock, for tests.
void StartClockOn(RealClock& c, const std::atomic<uint64_t>& counter, uint64_t frequency);
PitTime PitSinceStart(const RealClock& c);
// The emulated time that is due now by the real clock.
PitTime PacedNow(const RealClock& c);
// From now on the paced time runs on from `paced`.
void SetPacedNow(RealClock& c, PitTime paced);
void PauseClock(RealClock& c, bool paused);
void SetClockSpeed(RealClock& c, uint32_t quarters);
// The real time until the paced clock reaches `paced` at its speed, rounded
// up; PitNever while it stands still.
PitTime RealSpanUntil(const RealClock& c, PitTime paced);
