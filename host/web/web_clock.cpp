/*
 * Derives emulated time from the page time elapsed since an anchor.
 */
#include "host/web/web_clock.h"

#include <emscripten.h>

double PageMilliseconds() { return emscripten_get_now(); }

PitTime PacedNow(const WebClock& c) {
  const double elapsed = PageMilliseconds() - c.AnchorMs;
  // Elapsed time below zero yields the anchor itself, never less.
  return c.AnchorPaced + (elapsed > 0 ? PitTime(elapsed * double(PitHz) / 1000.0) : 0);
}

void SetPacedNow(WebClock& c, PitTime paced) {
  c.AnchorMs = PageMilliseconds();
  c.AnchorPaced = paced;
}
