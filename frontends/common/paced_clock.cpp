/*
 * Derives paced time from one anchor of real and paced time. A change of pause or speed first
 * moves the anchor to the present, so time already passed keeps its old rate.
 */
#include "frontends/common/paced_clock.h"

#include <algorithm>

PitTime PacedAt(const PacedAnchor& a, PitTime real) {
  if (a.Paused) return a.Paced;
  // A real time before the anchor adds nothing. At 8 quarters, 100 units past it add 200.
  return a.Paced + (real > a.Real ? real - a.Real : 0) * a.Quarters / 4;
}

void AnchorAt(PacedAnchor& a, PitTime real, PitTime paced) {
  a.Real = real;
  a.Paced = paced;
}

void PauseAt(PacedAnchor& a, PitTime real, bool paused) {
  AnchorAt(a, real, PacedAt(a, real));
  a.Paused = paused;
}

void SpeedAt(PacedAnchor& a, PitTime real, uint32_t quarters) {
  AnchorAt(a, real, PacedAt(a, real));
  a.Quarters = quarters;
}

PitTime RealSpanUntil(const PacedAnchor& a, PitTime real, PitTime paced) {
  const PitTime now = PacedAt(a, real);
  if (paced <= now) return 0;
  if (a.Paused) return PitNever;
  const uint64_t quarters = std::max<uint32_t>(a.Quarters, 1);
  const PitTime span = std::min<PitTime>(paced - now, PitHz * 3600);  // no overflow below
  // Rounded up: a span of 10 at 16 quarters gives 55 / 16 = 3, where 2 would fall short.
  return (span * 4 + quarters - 1) / quarters;
}

uint64_t SleepUnits(PitTime realSpan, PitTime longest, uint64_t unitsPerSecond) {
  const PitTime span = std::min(realSpan, longest);
  return std::max<uint64_t>((span * unitsPerSecond + PitHz - 1) / PitHz, 1);
}
