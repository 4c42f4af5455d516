#pragma once
#include <cstdint>

#include "frontends/common/audio_pacing.h"
#include "session/options.h"
#include "frontends/sdl/real_clock.h"
#include "platform/speaker.h"
#include "platform/speaker_synth.h"

// The emulated speaker on the sound card. The audio callback runs on SDL's
// thread: it reads the speaker's schedule with its own cursor (atomic indices,
// no locks, no allocation) and plays it a little behind the real clock, so
// that every tone change is known before its samples are rendered.
struct SdlAudio {
  bool Enabled = false;  // a device could be opened; false: the game runs silently
  uint32_t Device = 0;   // 0: closed (silent a while, or no device at all)
  int Channels = 1;
  AudioPacing Pacing;
  const SpeakerSchedule* Schedule = nullptr;
  const RealClock* Clock = nullptr;
  ScheduleReader Reader;
  SpeakerSynth Synth;
  // While the speaker stays silent the device is closed: a paused SDL device
  // still wakes its thread for every block.
  bool Held = false;      // paused with the game: silent whatever the speaker does
  float FullGain = 0;     // the synthesizer's gain at 100 percent
  int VolumePercent = 100;
};

// Opens the default output device unless --mute; says once on stderr when there is none.
void OpenSdlAudio(SdlAudio& a, const HostOptions& options, const PcSpeaker& speaker, const RealClock& clock);
// Called where the program waits: opens the device again for the speaker's
// next setting (within the tick it was made in) and closes it after a second of silence.
void KeepAudioAwake(SdlAudio& a, const PcSpeaker& speaker, PitTime now);
// While the game is paused the device is silent; afterwards it plays on from the paced clock.
void HoldAudio(SdlAudio& a, bool held);
// 0..100 percent, from now on.
void SetAudioVolume(SdlAudio& a, int percent);
// After a jump in a replay: plays on from the end of the schedule with the tone sounding now.
void ResyncSdlAudio(SdlAudio& a, const PcSpeaker& speaker);
// Stops the callback; call before the PC goes away.
void CloseSdlAudio(SdlAudio& a);
