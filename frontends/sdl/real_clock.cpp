/*
 * Turns a free-running counter into PIT units since the start and maps those onto paced time
 * through an anchor held in four atomics. Setting the paced time, pausing and changing speed all
 * work alike: load the anchor, let the paced_clock.h function rework it for the present real time,
 * store it back. StartClock or StartClockOn has to run first, as it sets the origin and the
 * divisor.
 */
#include "frontends/sdl/real_clock.h"

#include <SDL_timer.h>

#include <algorithm>

namespace {

uint64_t CounterNow(const RealClock& c) {
  return c.Counter ? c.Counter->load(std::memory_order_acquire) : SDL_GetPerformanceCounter();
}

PacedAnchor AnchorOf(const RealClock& c) {
  return PacedAnchor{c.AnchorReal.load(std::memory_order_acquire), c.AnchorPaced.load(std::memory_order_acquire),
                     c.Quarters.load(std::memory_order_acquire), c.Paused.load(std::memory_order_acquire)};
}

void Store(RealClock& c, const PacedAnchor& a) {
  c.AnchorReal.store(a.Real, std::memory_order_release);
  c.AnchorPaced.store(a.Paced, std::memory_order_release);
  c.Quarters.store(a.Quarters, std::memory_order_release);
  c.Paused.store(a.Paused, std::memory_order_release);
}

}  // namespace

void StartClock(RealClock& c) {
  // At least 1, because PitSinceStart divides by it; with a caller's counter, the frequency
  // StartClockOn set stays.
  if (!c.Counter) c.Frequency = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
  c.Start = CounterNow(c);
}

void StartClockOn(RealClock& c, const std::atomic<uint64_t>& counter, uint64_t frequency) {
  // Only the address is kept, so the counter must outlive its use by this clock.
  c.Counter = &counter;
  c.Frequency = std::max<uint64_t>(frequency, 1);
  StartClock(c);
}

PitTime PitSinceStart(const RealClock& c) {
  const uint64_t counts = CounterNow(c) - c.Start;
  // Whole seconds and the rest apart, so counts * PitHz cannot overflow
  // however long the program runs, and every value is exact.
  const uint64_t seconds = counts / c.Frequency;
  const uint64_t rest = counts % c.Frequency;
  // At 1000 counts a second, 2500 counts give 2 * PitHz + 500 * PitHz / 1000, rounded down.
  return seconds * PitHz + rest * PitHz / c.Frequency;
}

PitTime PacedNow(const RealClock& c) { return PacedAt(AnchorOf(c), PitSinceStart(c)); }

void SetPacedNow(RealClock& c, PitTime paced) {
  PacedAnchor a = AnchorOf(c);
  AnchorAt(a, PitSinceStart(c), paced);
  Store(c, a);
}

void PauseClock(RealClock& c, bool paused) {
  PacedAnchor a = AnchorOf(c);
  PauseAt(a, PitSinceStart(c), paused);
  Store(c, a);
}

void SetClockSpeed(RealClock& c, uint32_t quarters) {
  PacedAnchor a = AnchorOf(c);
  SpeedAt(a, PitSinceStart(c), quarters);
  Store(c, a);
}

PitTime RealSpanUntil(const RealClock& c, PitTime paced) { return RealSpanUntil(AnchorOf(c), PitSinceStart(c), paced); }
