#include "frontends/common/audio_pacing.h"

#include <cstdlib>

namespace {

constexpr PitTime PauseAfter = PitFromMilliseconds(1000);
// Safety beyond one block, for callbacks that come a little late or early.
constexpr PitTime DelayMargin = PitFromMilliseconds(3);

}  // namespace

void SetAudioBlock(AudioPacing& a, int frames, int rate) {
  a.Block = PitTime(frames) * PitHz / PitTime(rate);
  a.Delay = a.Block + DelayMargin;
}

void FollowPacedClock(AudioPacing& a, SpeakerSynth& synth, PitTime pacedNow) {
  const PitTime target = pacedNow > a.Delay ? pacedNow - a.Delay : 0;
  const int64_t error = int64_t(target) - int64_t(SynthClock(synth));
  if (!a.Started || std::llabs(error) > int64_t(4 * a.Block)) {
    SetSynthClock(synth, target);
    a.Started = true;
  } else {
    SetSynthClock(synth, PitTime(int64_t(SynthClock(synth)) + error / 8));
  }
}

AudioChange KeepAudioAwake(AudioPacing& a, const PcSpeaker& speaker, PitTime now) {
  const uint64_t written = SettingsMade(speaker);
  if (written != a.SeenWritten || speaker.CurrentMilliHz != 0) {
    a.SeenWritten = written;
    a.QuietSince = now;
    if (!a.Paused) return AudioChange::None;
    // The callback is not running: it picks up the paced clock afresh when it starts.
    a.Started = false;
    a.Paused = false;
    return AudioChange::Resume;
  }
  if (a.Paused || now - a.QuietSince <= PauseAfter) return AudioChange::None;
  a.Paused = true;
  return AudioChange::Pause;
}
