#pragma once
#include "platform/time.h"

// Emulated time paced to the page's clock (performance.now): anchored at a
// pair of page and emulated times, from which it runs at real speed.
struct WebClock {
  double AnchorMs = 0;
  PitTime AnchorPaced = 0;
};

double PageMilliseconds();
// The emulated time that is due now by the page's clock.
PitTime PacedNow(const WebClock& c);
// From now on the paced time runs on from `paced`.
void SetPacedNow(WebClock& c, PitTime paced);
