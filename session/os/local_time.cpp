/*
 * Takes one reading of the system clock and derives both the calendar fields and the hundredths
 * from it.
 */
#include "session/os/local_time.h"

#include <algorithm>
#include <chrono>
#include <ctime>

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
  // The second modulo keeps the remainder within 0 to 999 for times before 1970 too: -1 ms becomes
  // 999, so 99 hundredths.
  t.Hundredths = uint8_t(((ms % 1000 + 1000) % 1000) / 10);
  return t;
}
