#pragma once
#include <cstdint>

#include "platform/time.h"

// Emulated time paced to the page's clock (performance.now): anchored at a
// pair of page and emulated times, from which it runs at its speed (a
// replay's + and -) unless paused.
struct WebClock {
  double AnchorMs = 0;
  PitTime AnchorPaced = 0;
  uint32_t Quarters = 4;  // speed in quarters of real time
  bool Paused = false;
};

double PageMilliseconds();
// The emulated time that is due now by the page's clock.
PitTime PacedNow(const WebClock& c);
// From now on the paced time runs on from `paced`.
void SetPacedNow(WebClock& c, PitTime paced);
// Stops or restarts the paced time where it is now.
void PauseClock(WebClock& c, bool paused);
void SetClockSpeed(WebClock& c, uint32_t quarters);
