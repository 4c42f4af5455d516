#pragma once
#include <cstdint>

#include "platform/speaker.h"
#include "platform/speaker_synth.h"

// How a host's sound output follows the paced clock: samples are rendered a
// block and a margin behind it, so every tone change is known before its
// samples are made, and the output is stopped while the speaker stays silent.
struct AudioPacing {
  PitTime Delay = 0;  // how far the rendered sound runs behind the paced clock
  PitTime Block = 0;  // one callback's worth of sound
  bool Started = false;
  bool Paused = false;
  uint64_t SeenWritten = 0;
  PitTime QuietSince = 0;
};

// A callback renders `frames` samples at `rate`.
void SetAudioBlock(AudioPacing& a, int frames, int rate);
// Before each callback: keeps the synthesizer's sample clock the delay behind
// `pacedNow`; the output's clock drifts from the host's, and callbacks come in bursts.
void FollowPacedClock(AudioPacing& a, SpeakerSynth& synth, PitTime pacedNow);

enum class AudioChange { None, Resume, Pause };
// Where the program waits: the output resumes for the speaker's next setting
// and pauses after a second of silence (past the synthesizer's fade-out).
AudioChange KeepAudioAwake(AudioPacing& a, const PcSpeaker& speaker, PitTime now);
