/*
 * Counts real time in PIT units and derives from it a paced time that can pause, jump or run at
 * another speed. Paced time is an anchor plus the scaled real time since that anchor, so a change
 * of pace first moves the anchor to the present.
 */
#include "host/sdl/real_clock.h"

#include <SDL_timer.h>

#include <algorithm>

void StartClock(RealClock& c) {
  c.Frequency = std::max<uint64_t>(SDL_GetPerformanceFrequency(), 1);
  c.Start = SDL_GetPerformanceCounter();
}

PitTime PitSinceStart(const RealClock& c) {
  const uint64_t counts = SDL_GetPerformanceCounter() - c.Start;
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
  // With Quarters at 8, 100 units of real time add 200; at 1 they add 25. Real time before the
  // anchor counts as none.
  return paced + (real > anchor ? real - anchor : 0) * c.Quarters.load(std::memory_order_acquire) / 4;
}

void SetPacedNow(RealClock& c, PitTime paced) {
  c.AnchorReal.store(PitSinceStart(c), std::memory_order_release);
  c.AnchorPaced.store(paced, std::memory_order_release);
}

void PauseClock(RealClock& c, bool paused) {
  // While paused PacedNow returns the anchor itself, so resuming starts from there and the pause
  // adds nothing.
  SetPacedNow(c, PacedNow(c));
  c.Paused.store(paused, std::memory_order_release);
}

void SetClockSpeed(RealClock& c, uint32_t quarters) {
  SetPacedNow(c, PacedNow(c));
  c.Quarters.store(quarters, std::memory_order_release);
}
