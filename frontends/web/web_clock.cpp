/*
 * Reads the browser's millisecond clock in PIT units, 1000 ms giving PitHz of them, and passes
 * that as the present moment to the shared arithmetic on the clock's anchor.
 */
#include "frontends/web/web_clock.h"

#include <emscripten.h>

PitTime PageNow() { return PitTime(emscripten_get_now() * (double(PitHz) / 1000.0)); }

PitTime PacedNow(const WebClock& c) { return PacedAt(c.Anchor, PageNow()); }

void SetPacedNow(WebClock& c, PitTime paced) { AnchorAt(c.Anchor, PageNow(), paced); }

void PauseClock(WebClock& c, bool paused) { PauseAt(c.Anchor, PageNow(), paused); }

void SetClockSpeed(WebClock& c, uint32_t quarters) { SpeedAt(c.Anchor, PageNow(), quarters); }

PitTime RealSpanUntil(const WebClock& c, PitTime paced) { return RealSpanUntil(c.Anchor, PageNow(), paced); }
