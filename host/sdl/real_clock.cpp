#include "host/sdl/real_clock.h"

#include <SDL_timer.h>

#include <algorithm>
#include <chrono>
#include <ctime>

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

DateTime LocalDateTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return DateTime{};
  DateTime t;
  // DOS dates cover 1980 to 2107.
  t.Year = uint16_t(std::clamp(local.tm_year + 1900, 1980, 2107));
  t.Month = uint8_t(local.tm_mon + 1);
  t.Day = uint8_t(local.tm_mday);
  t.Hour = uint8_t(local.tm_hour);
  t.Minute = uint8_t(local.tm_min);
  t.Second = uint8_t(std::min(local.tm_sec, 59));  // a leap second reads as :59
  t.Hundredths = uint8_t(((ms % 1000 + 1000) % 1000) / 10);
  return t;
}
