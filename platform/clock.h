#pragma once
#include <cstdint>
#include <string_view>

#include "platform/time.h"

// A wall-clock date and time as DOS reports them.
struct DateTime {
  uint16_t Year = 1992;
  uint8_t Month = 3, Day = 14, Hour = 12, Minute = 0, Second = 0, Hundredths = 0;
};

// Parses "YYYY-MM-DD HH:MM:SS.hh" (the hundredths are optional).
bool ParseDateTime(std::string_view text, DateTime& out);
// Days since 1980-01-01 and back; DOS dates start there.
int32_t DaysFromDate(uint16_t year, uint8_t month, uint8_t day);
void DateFromDays(int32_t days, uint16_t& year, uint8_t& month, uint8_t& day);
uint8_t DayOfWeek(int32_t days);  // 0 = Sunday
// The clock at start plus emulated time elapsed.
DateTime AdvanceDateTime(const DateTime& start, PitTime elapsed);
// PIT units since midnight of the start time.
PitTime TimeOfDayPit(const DateTime& t);
