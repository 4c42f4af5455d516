#pragma once
#include <cstdint>

#include "frontends/common/paced_clock.h"
#include "platform/time.h"

// Emulated time paced to the page's clock (performance.now), by the window's
// arithmetic (frontends/common/paced_clock.h).
struct WebClock {
  PacedAnchor Anchor;
};

// The page's clock in PIT units.
PitTime PageNow();
// The emulated time that is due now by the page's clock.
PitTime PacedNow(const WebClock& c);
// From now on the paced time runs on from `paced`.
void SetPacedNow(WebClock& c, PitTime paced);
// Stops or restarts the paced time where it is now.
void PauseClock(WebClock& c, bool paused);
void SetClockSpeed(WebClock& c, uint32_t quarters);
// The page's time until the paced clock reaches `paced`, rounded up; PitNever while it stands still.
PitTime RealSpanUntil(const WebClock& c, PitTime paced);
