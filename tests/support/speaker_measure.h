#pragma once
// Speaker timing and measures of a rendered wave, shared by the synthesizer's and the WAV recording's tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/speaker_schedule.h"

// A moment well into a run, the spacing of settings, a tick, and the tone 5000 Hz becomes (5013.3 Hz).
inline constexpr PitTime T = 1000 * PitUnitsPerTick;
inline constexpr PitTime S = ToneSpacing;
inline constexpr PitTime Tick = PitUnitsPerTick;
inline constexpr uint32_t Fire = uint32_t(PitHz * 1000 / (1193181 / 5000));

// Every setting a reader still has to hear.
inline std::vector<ScheduledTone> Drain(const SpeakerSchedule& s, ScheduleReader& r) {
  std::vector<ScheduledTone> out;
  ScheduledTone t;
  while (TakeDueTone(s, r, PitNever - 1, t)) out.push_back(t);
  return out;
}

inline constexpr int Rate = 44100;

inline double PowerAt(const std::vector<int16_t>& x, size_t from, size_t to, double hz) {
  const double pi = 3.14159265358979323846;
  double re = 0, im = 0;
  const double n = double(to - from);
  for (size_t i = from; i < to; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i - from) / n);
    const double phase = 2 * pi * hz * double(i) / Rate;
    re += w * x[i] * std::cos(phase);
    im += w * x[i] * std::sin(phase);
  }
  return re * re + im * im;
}

inline int UpwardCrossings(const std::vector<int16_t>& x, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += x[i - 1] < 0 && x[i] >= 0;
  return n;
}

// After an off only the cone's return to rest remains: from 10 ms on no
// cycle, just a fall towards zero, which it reaches within 300 ms.
inline void ExpectDiesAway(const std::vector<int16_t>& x, size_t off) {
  const size_t quiet = off + Rate / 100, rest = off + Rate * 3 / 10;
  ASSERT_GT(x.size(), rest);
  for (size_t i = quiet + 1; i < x.size(); ++i) {
    ASSERT_LE(std::abs(int(x[i])), std::abs(int(x[i - 1]))) << "at " << i;
    ASSERT_TRUE(x[i] == 0 || (x[i] < 0) == (x[quiet] < 0)) << "at " << i;
    if (i >= rest) {
      ASSERT_EQ(x[i], 0) << "at " << i;
    }
  }
}

