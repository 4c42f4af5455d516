#include "frontends/web/web_clock.h"

#include <emscripten.h>

double PageMilliseconds() { return emscripten_get_now(); }

PitTime PacedNow(const WebClock& c) {
  if (c.Paused) return c.AnchorPaced;
  const double elapsed = PageMilliseconds() - c.AnchorMs;
  return c.AnchorPaced + (elapsed > 0 ? PitTime(elapsed * double(PitHz) * c.Quarters / 4000.0) : 0);
}

void SetPacedNow(WebClock& c, PitTime paced) {
  c.AnchorMs = PageMilliseconds();
  c.AnchorPaced = paced;
}

void PauseClock(WebClock& c, bool paused) {
  SetPacedNow(c, PacedNow(c));
  c.Paused = paused;
}

void SetClockSpeed(WebClock& c, uint32_t quarters) {
  SetPacedNow(c, PacedNow(c));
  c.Quarters = quarters;
}
