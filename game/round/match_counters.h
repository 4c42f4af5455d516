#pragma once
#include <cstdint>

// MENDED: a statistics counter stops at 32767; a long match must never show
// a counter that has wrapped to a negative number.
inline void CountUp(int16_t& counter) {
  if (counter < INT16_MAX) counter = int16_t(counter + 1);
}
