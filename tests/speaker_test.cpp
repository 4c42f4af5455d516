// The speaker as the program drives it: which port writes are settings, and the headless WAV recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "session/output/wav_recorder.h"
#include "platform/speaker_schedule.h"
#include "platform/speaker_synth.h"
#include "game/round/sound.h"
#include "support/harness.h"
#include "support/speaker_measure.h"

namespace {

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

// ---- The headless recording -------------------------------------------------------

uint32_t LE(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

// The host records as its virtual clock moves: silence, a tick of 1000 Hz, silence.
TEST(WavRecording, FollowsTheVirtualClockAndWritesAMonoWav) {
  TestMachine m;
  const std::string path = testing::TempDir() + "speaker_test_" + std::to_string(::getpid()) + ".wav";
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
