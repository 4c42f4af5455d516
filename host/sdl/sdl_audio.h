#pragma once
#include <cstdint>

#include "host/audio_pacing.h"
#include "host/options.h"
#include "host/sdl/real_clock.h"
#include "platform/speaker.h"
#include "platform/speaker_synth.h"

// The emulated speaker on the sound card. The audio callback runs on SDL's
// thread: it reads the speaker's schedule with its own cursor (atomic indices,
// no locks, no allocation) and plays it a little behind the real clock, so
// that every tone change is known before its samples are rendered.
struct SdlAudio {
  uint32_t Device = 0;  // 0: no device, the game runs silently
  int Channels = 1;
  AudioPacing Pacing;
  const SpeakerSchedule* Schedule = nullptr;
  const RealClock* Clock = nullptr;
  ScheduleReader Reader;
  SpeakerSynth Synth;
};

// Opens the default output device unless --mute; says once on stderr when there is none.
void OpenSdlAudio(SdlAudio& a, const HostOptions& options, const PcSpeaker& speaker, const RealClock& clock);
// Called where the program waits: wakes the device for the speaker's next
// setting and pauses it after a second of silence, so the callback costs nothing.
void KeepAudioAwake(SdlAudio& a, const PcSpeaker& speaker, PitTime now);
// Stops the callback; call before the PC goes away.
void CloseSdlAudio(SdlAudio& a);
