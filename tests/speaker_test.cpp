// The emulated speaker as it is heard: which port writes are settings, when
// each setting sounds, the synthesized wave, and the headless WAV recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/wav_recorder.h"
#include "platform/speaker_schedule.h"
#include "platform/speaker_synth.h"
#include "round/sound.h"
#include "support/harness.h"

namespace {

constexpr PitTime T = 1000 * PitUnitsPerTick;
constexpr PitTime S = ToneSpacing;
constexpr PitTime Tick = PitUnitsPerTick;
constexpr uint32_t Fire = uint32_t(PitHz * 1000 / (1193181 / 5000));  // what 5000 Hz becomes: 5013.3 Hz

std::vector<ScheduledTone> Drain(const SpeakerSchedule& s, ScheduleReader& r) {
  std::vector<ScheduledTone> out;
  ScheduledTone t;
  while (TakeDueTone(s, r, PitNever - 1, t)) out.push_back(t);
  return out;
}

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

// ---- Which port writes are settings ----------------------------------------------

std::vector<uint32_t> Settings(const PcSpeaker& s, uint64_t from) {
  std::vector<uint32_t> out;
  for (uint64_t i = from; i < SettingsMade(s); ++i)
    out.push_back(s.Schedule.Slots[i % SpeakerSchedule::Size].MilliHz.load());
  return out;
}

TEST(SpeakerSettings, ToneOffAndRepeatsAreSettingsTheKeyboardPulseIsNot) {
  TestMachine m;
  PcSpeaker& sp = m.pc().Speaker;
  SpeakerTone(m.p(), 1000);
  SpeakerOff(m.p());
  const uint64_t from = SettingsMade(sp);
  // From silence: gate on with the old 1000 Hz count, then the new count; heard as one setting.
  SpeakerTone(m.p(), 5000);
  SpeakerTone(m.p(), 5000);
  OutPort(m.pc(), 0x61, uint8_t(InPort(m.pc(), 0x61) | 0x80));  // keyboard acknowledge pulse
  OutPort(m.pc(), 0x61, uint8_t(InPort(m.pc(), 0x61) & 0x7F));
  SpeakerOff(m.p());
  SpeakerOff(m.p());
  EXPECT_EQ(Settings(sp, from), (std::vector<uint32_t>{Fire, Fire, 0, 0}));
}

TEST(SpeakerSettings, GateOpenedWithoutACountSoundsTheCountItHas) {
  TestMachine m;
  PcSpeaker& sp = m.pc().Speaker;
  SpeakerTone(m.p(), 1000);
  SpeakerOff(m.p());
  const uint32_t thousand = uint32_t(PitHz * 1000 / (1193181 / 1000));
  const uint64_t from = SettingsMade(sp);
  OutPort(m.pc(), 0x61, 0x03);
  SettleSpeaker(sp);
  SettleSpeaker(sp);
  OutPort(m.pc(), 0x61, 0x00);
  OutPort(m.pc(), 0x61, 0x03);
  OutPort(m.pc(), 0x61, 0x00);  // the next write settles the open gate first
  EXPECT_EQ(Settings(sp, from), (std::vector<uint32_t>{thousand, 0, thousand, 0}));
}

// In a headless frame all steps share one moment of the virtual clock; they are heard in turn.
TEST(SpeakerSettings, StepsOfOneMomentAreScheduledAThirdOfATickApart) {
  TestMachine m;
  m.Host->Clock = T;
  ScheduleReader r;
  r.Next = m.pc().Speaker.Schedule.Written.load();
  SpeakerTone(m.p(), 40);
  SpeakerTone(m.p(), 5000);
  SpeakerOff(m.p());
  const std::vector<ScheduledTone> heard = Drain(m.pc().Speaker.Schedule, r);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].At, T);
  EXPECT_EQ(heard[1].At, T + S);
  EXPECT_EQ(heard[1].MilliHz, Fire);
  EXPECT_EQ(heard[2].At, T + 2 * S);
  EXPECT_EQ(heard[2].MilliHz, 0u);
}

// ---- The synthesized wave -------------------------------------------------------

constexpr int Rate = 44100;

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
double PowerAt(const std::vector<int16_t>& x, size_t from, size_t to, double hz) {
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

int UpwardCrossings(const std::vector<int16_t>& x, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += x[i - 1] < 0 && x[i] >= 0;
  return n;
}

// After an off only the cone's return to rest remains: from 10 ms on no
// cycle, just a fall towards zero, which it reaches within 300 ms.
void ExpectDiesAway(const std::vector<int16_t>& x, size_t off) {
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

// ---- The headless recording -------------------------------------------------------

uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

// The host records as its virtual clock moves: silence, a tick of 1000 Hz, silence.
TEST(WavRecording, FollowsTheVirtualClockAndWritesAMonoWav) {
  TestMachine m;
  const std::string path = testing::TempDir() + "speaker_test.wav";
  WavRecorder wav;
  std::string error;
  ASSERT_TRUE(OpenWavRecorder(wav, path, 40, error)) << error;
  m.Host->Wav = &wav;
  ReleaseTimeSlice(m.pc());
  ReleaseTimeSlice(m.pc());
  const PitTime on = m.Host->Clock;
  SpeakerTone(m.p(), 1000);
  ReleaseTimeSlice(m.pc());
  SpeakerOff(m.p());
  const PitTime off = m.Host->Clock;
  ReleaseTimeSlice(m.pc());
  m.Host->Wav = nullptr;
  ASSERT_TRUE(FinishWavRecorder(wav, m.pc().Speaker, m.Host->Clock, error)) << error;

  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(LE(b, 20, 2), 1u);      // PCM
  EXPECT_EQ(LE(b, 22, 2), 1u);      // mono
  EXPECT_EQ(LE(b, 24, 4), 44100u);
  EXPECT_EQ(LE(b, 34, 2), 16u);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  const uint32_t bytes = LE(b, 40, 4);
  ASSERT_EQ(b.size(), 44u + bytes);
  std::vector<int16_t> x(bytes / 2);
  for (size_t i = 0; i < x.size(); ++i) x[i] = int16_t(LE(b, 44 + 2 * i, 2));
  // A tail after the last change lets the cone settle.
  EXPECT_GE(x.size(), size_t((off + PitFromMilliseconds(300)) * Rate / PitHz));
  const size_t onAt = size_t(on * Rate / PitHz), offAt = size_t(off * Rate / PitHz);
  for (size_t i = 0; i < onAt; ++i) ASSERT_EQ(x[i], 0) << i;
  EXPECT_NEAR(UpwardCrossings(x, onAt, offAt), 55, 1);  // 1000 Hz for a tick of 54.9 ms
  ExpectDiesAway(x, offAt);
  std::remove(path.c_str());
}

TEST(WavRecording, UnwritablePathFailsBeforeTheRun) {
  WavRecorder wav;
  std::string error;
  EXPECT_FALSE(OpenWavRecorder(wav, "/nonexistent-dir/x.wav", 40, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
}

}  // namespace
