// The sound device as the window host keeps it: open while the speaker plays,
// closed after a second of silence (a paused SDL device still wakes its
// thread), and open again at the first wait after a new tone.
#include <SDL.h>
#include <gtest/gtest.h>

#include "frontends/sdl/sdl_audio.h"
#include "game/round/sound.h"
#include "support/harness.h"

namespace {

struct AudioTest : testing::Test {
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    StartClock(Clock);
    OpenSdlAudio(Audio, HostOptions{}, m.pc().Speaker, Clock);
    ASSERT_TRUE(Audio.Enabled);
  }
  void TearDown() override { CloseSdlAudio(Audio); }
  TestMachine m;
  RealClock Clock;
  SdlAudio Audio;
};

TEST_F(AudioTest, ClosesAfterASecondOfSilenceAndOpensForTheNextTone) {
  KeepAudioAwake(Audio, m.pc().Speaker, 0);
  EXPECT_NE(Audio.Device, 0u);
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(900));
  EXPECT_NE(Audio.Device, 0u) << "closed before a second of silence";
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(1100));
  EXPECT_EQ(Audio.Device, 0u);
  EXPECT_TRUE(Audio.Enabled);

  SpeakerTone(m.p(), 1000);
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(1150));
  EXPECT_NE(Audio.Device, 0u);
  SpeakerOff(m.p());
  // The tone's own setting and its end count as sound: silence starts after them.
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(1200));
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(2100));
  EXPECT_NE(Audio.Device, 0u);
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(2300));
  EXPECT_EQ(Audio.Device, 0u);
}

TEST_F(AudioTest, HeldDeviceStaysAsItIsAndVolumeSurvivesAReopen) {
  SetAudioVolume(Audio, 25);
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(1100 + 1000));
  ASSERT_EQ(Audio.Device, 0u);
  HoldAudio(Audio, true);
  SpeakerTone(m.p(), 1000);
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(3000));
  EXPECT_EQ(Audio.Device, 0u) << "opened while the game is paused";
  HoldAudio(Audio, false);
  KeepAudioAwake(Audio, m.pc().Speaker, PitFromMilliseconds(3050));
  ASSERT_NE(Audio.Device, 0u);
  EXPECT_FLOAT_EQ(Audio.Synth.Gain, Audio.FullGain * 0.25f);
}

}  // namespace
