/*
 * Keeps the DOS calendar and clock for the emulated machine. ParseDateTime checks typed text, and
 * AdvanceDateTime adds elapsed timer units in hundredths of a second, carrying whole days through
 * the count of days since 1980-01-01. The day functions do not check their arguments, so dates
 * must be valid and day counts not negative.
 */
#include "platform/clock.h"

#include <charconv>

namespace {

bool IsLeap(uint16_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

uint8_t DaysInMonth(uint16_t y, uint8_t m) {
  static constexpr uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && IsLeap(y)) ? 29 : days[m - 1];
}

// Takes exactly the given number of digits, and moves pos only on success. Signs and spaces are
// refused before from_chars sees them.
bool ReadNumber(std::string_view text, size_t& pos, size_t digits, int& out) {
  if (pos + digits > text.size()) return false;
  const char* first = text.data() + pos;
  for (size_t i = 0; i < digits; ++i)
    if (first[i] < '0' || first[i] > '9') return false;
  std::from_chars(first, first + digits, out);
  pos += digits;
  return true;
}

uint64_t CentisecondsOfDay(const DateTime& t) {
  return ((uint64_t(t.Hour) * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

bool ParseDateTime(std::string_view text, DateTime& out) {
  size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, hs = 0;
  if (!ReadNumber(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, d) || !Expect(text, pos, ' ') ||
      !ReadNumber(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, mi) ||
      !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, s))
    return false;
  // A fraction needs the point and exactly two digits, so "12:00:00.5" is refused.
  if (pos < text.size() && (!Expect(text, pos, '.') || !ReadNumber(text, pos, 2, hs))) return false;
  if (pos != text.size()) return false;
  // DOS dates run from 1980 to 2107.
  if (y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(uint16_t(y), uint8_t(mo)) ||
      h > 23 || mi > 59 || s > 59)
    return false;
  // Written only after all checks, so a refused text leaves the caller's value as it was.
  out = DateTime{uint16_t(y), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s), uint8_t(hs)};
  return true;
}

// For 1980-03-01 this adds 31 and 29, then 1 - 1, giving 60.
int32_t DaysFromDate(uint16_t year, uint8_t month, uint8_t day) {
  int32_t days = 0;
  for (uint16_t y = 1980; y < year; ++y) days += IsLeap(y) ? 366 : 365;
  for (uint8_t m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days + day - 1;
}

// Day 60 loses 31 for January and 29 for February, leaving 0: March 1.
void DateFromDays(int32_t days, uint16_t& year, uint8_t& month, uint8_t& day) {
  year = 1980;
  while (days >= (IsLeap(year) ? 366 : 365)) days -= IsLeap(year++) ? 366 : 365;
  month = 1;
  while (days >= DaysInMonth(year, month)) days -= DaysInMonth(year, month++);
  day = uint8_t(days + 1);
}

uint8_t DayOfWeek(int32_t days) { return uint8_t((days + 2) % 7); }  // 1980-01-01 was a Tuesday

PitTime TimeOfDayPit(const DateTime& t) { return CentisecondsOfDay(t) * PitHz / 100; }

DateTime AdvanceDateTime(const DateTime& start, PitTime elapsed) {
  constexpr uint64_t CentisecondsPerDay = 24ull * 3600 * 100;
  // MENDED: counted on from the hundredths given, not from the start rounded down to timer
  // units and back (which loses one hundredth for most values), so the seed is the time typed.
  const uint64_t centis = CentisecondsOfDay(start) + elapsed * 100 / PitHz;
  // 23:59:59.50 plus one second is 8640050 hundredths: one whole day, and 50 left for 00:00:00.50.
  int32_t days = DaysFromDate(start.Year, start.Month, start.Day) + int32_t(centis / CentisecondsPerDay);
  uint64_t c = centis % CentisecondsPerDay;
  DateTime out;
  DateFromDays(days, out.Year, out.Month, out.Day);
  out.Hundredths = uint8_t(c % 100);
  c /= 100;
  out.Second = uint8_t(c % 60);
  c /= 60;
  out.Minute = uint8_t(c % 60);
  out.Hour = uint8_t(c / 60);
  return out;
}
