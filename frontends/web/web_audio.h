#pragma once
#include <cstdint>

#include "frontends/common/audio_pacing.h"
#include "frontends/web/web_clock.h"
#include "platform/speaker.h"
#include "platform/speaker_synth.h"

// The emulated speaker through Web Audio: the page's audio callback (on the
// page's own thread) asks for blocks of samples, rendered by the same
// synthesizer, with the same pacing, as the window host's sound card.
struct WebAudio {
  static constexpr int MaxFrames = 4096;  // one block
  static constexpr int MaxAhead = 4 * MaxFrames;  // a block and the device's own buffer
  const SpeakerSchedule* Schedule = nullptr;
  const WebClock* Clock = nullptr;
  int Volume = 40;
  bool Open = false;  // the page has made its audio context
  AudioPacing Pacing;
  ScheduleReader Reader;
  SpeakerSynth Synth;
  int16_t Samples[MaxFrames] = {};
};

// Hands the page what it renders from; it opens the sound at the first key or
// click, as browsers require (--mute: only when the player turns it on).
void OfferWebAudio(WebAudio& a, const PcSpeaker& speaker, const WebClock& clock, int volume, bool muted);
// Called where the program waits: runs the sound for the speaker's next
// setting and stops it after a second of silence.
void KeepAudioAwake(WebAudio& a, const PcSpeaker& speaker, PitTime now);

// Called by the page.
extern "C" {
// `frames`: how far the page's output holds samples ahead of what plays.
void web_open_audio(WebAudio* a, int sampleRate, int frames);
const int16_t* web_render_audio(WebAudio* a, int frames);
}
