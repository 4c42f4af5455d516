#include "frontends/sdl/real_clock.h"

#include <SDL_timer.h>

#include <algorithm>

namespace {

uint64_t CounterNow(const RealClock& c) {
  return c.Counter ? c.Counter->load(std::memory_order_acquire) : SDL_GetPerformanceCounter();
}

}  // namespace

void StartClock(RealClock& c) {
  if (!c.Counter) c.Frequency = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
  c.Start = CounterNow(c);
}

PitTime PitSinceStart(const RealClock& c) {
  const uint64_t counts = CounterNow(c) - c.Start;
  // Whole seconds and the rest apart, so counts * PitHz cannot overflow
  // however long the program runs, and every value is exact.
  const uint64_t seconds = counts / c.Frequency;
  const uint64_t rest = counts % c.Frequency;
  return seconds * PitHz + rest * PitHz / c.Frequency;
}

PitTime PacedNow(const RealClock& c) {
  const PitTime paced = c.AnchorPaced.load(std::memory_order_acquire);
  if (c.Paused.load(std::memory_order_acquire)) return paced;
  const PitTime real = PitSinceStart(c);
  const PitTime anchor = c.AnchorReal.load(std::memory_order_acquire);
  return paced + (real > anchor ? real - anchor : 0) * c.Quarters.load(std::memory_order_acquire) / 4;
}

void SetPacedNow(RealClock& c, PitTime paced) {
  c.AnchorReal.store(PitSinceStart(c), std::memory_order_release);
  c.AnchorPaced.store(paced, std::memory_order_release);
}

void PauseClock(RealClock& c, bool paused) {
  SetPacedNow(c, PacedNow(c));
  c.Paused.store(paused, std::memory_order_release);
}

void SetClockSpeed(RealClock& c, uint32_t quarters) {
  SetPacedNow(c, PacedNow(c));
  c.Quarters.store(quarters, std::memory_order_release);
}

PitTime RealSpanUntil(const RealClock& c, PitTime paced) {
  const PitTime now = PacedNow(c);
  if (paced <= now) return 0;
  if (c.Paused.load(std::memory_order_acquire)) return PitNever;
  const uint64_t quarters = std::max<uint32_t>(c.Quarters.load(std::memory_order_acquire), 1);
  const PitTime span = std::min<PitTime>(paced - now, PitHz * 3600);  // no overflow below
  return (span * 4 + quarters - 1) / quarters;
}
