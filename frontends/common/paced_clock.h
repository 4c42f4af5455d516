#pragma once
#include <cstdint>

#include "platform/time.h"

// The emulated time a front end paces to its real clock (the window's
// performance counter, the page's performance.now), both in PIT units:
// anchored at a pair of real and paced times, from which the paced time runs
// at a speed in quarters (4: real time), or stands still while paused.
struct PacedAnchor {
  PitTime Real = 0, Paced = 0;
  uint32_t Quarters = 4;
  bool Paused = false;
};

// The paced time due at real time `real`.
PitTime PacedAt(const PacedAnchor& a, PitTime real);
// From real time `real` on, the paced time runs on from `paced`.
void AnchorAt(PacedAnchor& a, PitTime real, PitTime paced);
// Stops or restarts the paced time where it is at `real`.
void PauseAt(PacedAnchor& a, PitTime real, bool paused);
// A new speed from `real` on, the paced time going on from where it is.
void SpeedAt(PacedAnchor& a, PitTime real, uint32_t quarters);
// The real time from `real` until the paced clock reaches `paced` at its
// speed, rounded up; PitNever while it stands still.
PitTime RealSpanUntil(const PacedAnchor& a, PitTime real, PitTime paced);
// A real span as a sleep's timeout in units of 1/unitsPerSecond of a second:
// rounded up, so that a wait never ends before its time, at least 1, and for
// `longest` at most (a sleep that long wakes to look again).
uint64_t SleepUnits(PitTime realSpan, PitTime longest, uint64_t unitsPerSecond);
