// The emulated speaker as it is heard: when each setting sounds, and the synthesized wave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/speaker_schedule.h"
#include "platform/speaker_synth.h"
#include "support/speaker_measure.h"

namespace {

// ---- When settings are heard ----------------------------------------------------

TEST(SpeakerSchedule, SettingsTakeTurnsButNeverFallMoreThanATickBehind) {
  struct Case {
    const char* What;
    std::vector<PitTime> Made, Heard;
  };
  const Case cases[] = {
      {"a frame's three settings, then the next frame", {T, T, T, T + Tick}, {T, T + S, T + 2 * S, T + Tick}},
      {"settings further apart keep their times", {T, T + S + 5, T + Tick}, {T, T + S + 5, T + Tick}},
      {"close settings are held back", {T, T + 100, T + 200}, {T, T + S, T + 2 * S}},
      {"a round's final off after three steps", {T, T, T, T}, {T, T + S, T + 2 * S, T + 3 * S}},
      {"a longer burst collapses one tick on", {T, T, T, T, T, T}, {T, T + S, T + 2 * S, T + 3 * S, T + Tick, T + Tick}},
      {"a clock that steps back counts as the latest time", {T, T - 50}, {T, T + S}},
  };
  for (const Case& c : cases) {
    SpeakerSchedule s;
    std::vector<PitTime> heard;
    for (size_t i = 0; i < c.Made.size(); ++i) heard.push_back(ScheduleTone(s, c.Made[i], uint32_t(i + 1)));
    EXPECT_EQ(heard, c.Heard) << c.What;
    ScheduleReader r;
    const std::vector<ScheduledTone> read = Drain(s, r);
    ASSERT_EQ(read.size(), c.Heard.size()) << c.What;
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].At, c.Heard[i]) << c.What;
      EXPECT_EQ(read[i].MilliHz, i + 1) << c.What;
    }
  }
}

// Four settings in every tick for a while (more than can take turns): each is
// still heard within a tick of being made, in order, and the last one at all.
TEST(SpeakerSchedule, SustainedBacklogStaysWithinATick) {
  SpeakerSchedule s;
  PitTime last = 0;
  for (int frame = 0; frame < 200; ++frame)
    for (int step = 0; step < 4; ++step) {
      const PitTime made = T + PitTime(frame) * Tick + PitTime(step) * 7;
      const PitTime at = ScheduleTone(s, made, 1);
      ASSERT_LE(at, made + Tick);
      ASSERT_GE(at, last);
      last = at;
    }
  EXPECT_EQ(ScheduleEnd(s), last);
}

TEST(SpeakerSchedule, EachReaderHearsEverySettingWhenItIsDue) {
  SpeakerSchedule s;
  ScheduleTone(s, T, 40000);
  ScheduleTone(s, T, Fire);
  ScheduleTone(s, T, 0);
  ScheduleReader audio, wav;
  EXPECT_EQ(ToneAt(s, audio, T - 1), 0u);
  EXPECT_EQ(ToneAt(s, audio, T), 40000u);
  EXPECT_EQ(ToneAt(s, audio, T + S - 1), 40000u);
  EXPECT_EQ(ToneAt(s, audio, T + S), Fire);
  EXPECT_EQ(ToneAt(s, wav, T + 2 * S), 0u);  // a second reader is not disturbed by the first
  EXPECT_EQ(wav.Next, 3u);
  EXPECT_EQ(audio.Next, 2u);
  ScheduledTone t;
  EXPECT_FALSE(TakeDueTone(s, audio, T + S, t));
  EXPECT_TRUE(TakeDueTone(s, audio, T + 2 * S, t));
  EXPECT_EQ(t.MilliHz, 0u);
}

// A reader that fell a whole ring behind skips what was overwritten and goes on in order.
TEST(SpeakerSchedule, ReaderLappedByTheWriterSkipsAhead) {
  SpeakerSchedule s;
  const uint32_t total = SpeakerSchedule::Size + 10;
  for (uint32_t i = 0; i < total; ++i) ScheduleTone(s, T + PitTime(i) * Tick, i);
  ScheduleReader r;
  const std::vector<ScheduledTone> read = Drain(s, r);
  EXPECT_EQ(r.Missed, 11u);  // ten overwritten, and the oldest left, which the next write takes
  ASSERT_EQ(read.size(), total - 11);
  for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i].MilliHz, i + 11);
}

// A correction restores the schedule to an earlier point and writes it again:
// what the reader already heard is not heard again, the corrected tone takes
// over where the reader is, and later settings come when they are due.
TEST(SpeakerSchedule, ACorrectionIsHeardFromWhereTheReaderIsAndNothingTwice) {
  SpeakerSchedule s;
  auto saved = std::make_unique<SpeakerSchedule>();
  ScheduleTone(s, T, 40000);
  CopySchedule(s, *saved);
  ScheduleTone(s, T + Tick, Fire);  // played on a guess
  ScheduleReader r;
  EXPECT_EQ(ToneAt(s, r, T + Tick), Fire);
  CopySchedule(*saved, s);
  StartRewrite(s);
  ScheduledTone t;
  EXPECT_FALSE(TakeDueTone(s, r, T + 2 * Tick, t)) << "nothing is taken while the past is written again";
  ScheduleTone(s, T + Tick, 50000);
  ScheduleTone(s, T + 3 * Tick, 0);
  EXPECT_EQ(ToneAt(s, r, T + Tick + 1), Fire) << "the tone heard goes on meanwhile";
  FinishRewrite(s);
  EXPECT_FALSE(TakeDueTone(s, r, T + 2 * Tick, t)) << "the corrected past is skipped, not played";
  EXPECT_EQ(r.MilliHz, 50000u);
  EXPECT_TRUE(TakeDueTone(s, r, T + 3 * Tick, t));
  EXPECT_EQ(t.MilliHz, 0u);
  EXPECT_FALSE(TakeDueTone(s, r, T + 9 * Tick, t));
}

// ---- The synthesized wave -------------------------------------------------------

std::vector<int16_t> Render(const std::vector<std::pair<PitTime, uint32_t>>& tones, int samples) {
  SpeakerSchedule s;
  for (const auto& [at, milliHz] : tones) ScheduleTone(s, at, milliHz);
  SpeakerSynth synth;
  InitSpeakerSynth(synth, Rate, 40);
  ScheduleReader r;
  std::vector<int16_t> out = std::vector<int16_t>(size_t(samples));
  RenderSpeaker(synth, s, r, out.data(), samples);
  return out;
}

// Power at one frequency over [from, to), Hann-windowed so that nearby strong lines do not leak in.
// A plain square of 5013 Hz sampled at 44.1 kHz would fold its harmonics back
// to 1017, 9006, 19033 Hz and more; the band-limited one has none of them.
TEST(SpeakerSynth, FireToneHasNoFoldedHarmonics) {
  const std::vector<int16_t> x = Render({{0, Fire}}, Rate);
  const double f = Fire / 1000.0;
  const double fundamental = PowerAt(x, 4410, x.size(), f);
  ASSERT_GT(fundamental, 0);
  for (int k = 3; k <= 25; k += 2) {
    double alias = std::fmod(k * f, Rate);
    if (alias > Rate / 2.0) alias = Rate - alias;
    if (k * f < Rate / 2.0) continue;  // a true harmonic, not a fold
    EXPECT_LT(PowerAt(x, 4410, x.size(), alias) / fundamental, 1e-8) << "harmonic " << k << " at " << alias;
  }
}

TEST(SpeakerSynth, TonesStartOnTimeAndSilenceIsSilent) {
  const PitTime on = PitTime(4410) * PitHz / Rate + 1, off = on + PitHz / 2;  // 0.1 s, then half a second of 40 Hz
  const std::vector<int16_t> x = Render({{on, 40000}, {off, 0}}, Rate);
  for (size_t i = 0; i <= 4410; ++i) ASSERT_EQ(x[i], 0) << i;
  bool started = false;
  for (size_t i = 4411; i < 4420; ++i) started |= x[i] != 0;
  EXPECT_TRUE(started);
  EXPECT_NEAR(UpwardCrossings(x, 4410, 4410 + Rate / 2), 20, 1);  // 40 Hz for half a second
  ExpectDiesAway(x, size_t(off * Rate / PitHz));
}

// The lowest tones swing furthest (the coupling lets a long half-cycle sag and
// overshoot); even they stay clear of clipping at full volume.
TEST(SpeakerSynth, VolumeScalesAndNeverClips) {
  int peaks[3] = {};
  const int volumes[3] = {0, 40, 100};
  for (int v = 0; v < 3; ++v) {
    SpeakerSchedule s;
    ScheduleTone(s, 0, 18207);  // divisor 65536, the lowest tone there is
    SpeakerSynth synth;
    InitSpeakerSynth(synth, Rate, volumes[v]);
    ScheduleReader r;
    std::vector<int16_t> x(Rate / 2);
    RenderSpeaker(synth, s, r, x.data(), int(x.size()));
    for (int16_t value : x) peaks[v] = std::max(peaks[v], std::abs(int(value)));
  }
  EXPECT_EQ(peaks[0], 0);
  EXPECT_NEAR(double(peaks[2]) / peaks[1], 2.5, 0.01);
  EXPECT_LT(peaks[2], 32767);
}

// Rendering a block in one call gives the samples of rendering it one sample
// a call, where every sample looks up its own tone: tone changes fall on the
// sample whose clock first reaches them, wherever they fall in the block.
TEST(SpeakerSynth, ABlockSoundsAsItsSamplesOneByOne) {
  SpeakerSchedule s;
  const uint32_t tones[] = {5013000, 40000, 0, 70000, 1000000, 0, 110000};
  PitTime at = 17;
  for (uint32_t i = 0; i < 40; ++i) at = ScheduleTone(s, at + 1 + (i * 7919) % 30000, tones[i % 7]);
  SpeakerSynth whole, single;
  InitSpeakerSynth(whole, Rate, 100);
  InitSpeakerSynth(single, Rate, 100);
  ScheduleReader wholeReader, singleReader;
  std::vector<int16_t> a((size_t(at * Rate / PitHz) / 1000 + 2) * 1000), b(a.size());
  for (size_t i = 0; i < a.size(); i += 1000) RenderSpeaker(whole, s, wholeReader, &a[i], 1000);
  for (size_t i = 0; i < b.size(); ++i) RenderSpeaker(single, s, singleReader, &b[i], 1);
  EXPECT_EQ(a, b);
}

}  // namespace
