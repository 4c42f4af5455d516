/*
 * Renders the emulated speaker for the page's audio callback. OfferWebAudio stores pointers to the
 * schedule and the clock, so both must outlive the callbacks. KeepAudioAwake does nothing until
 * web_open_audio has set Open.
 */
#include "frontends/web/web_audio.h"

#include <algorithm>

#include <emscripten.h>

#include "frontends/web/web_page.h"

void OfferWebAudio(WebAudio& a, const PcSpeaker& speaker, const WebClock& clock, int volume, bool muted) {
  a.Schedule = &speaker.Schedule;
  a.Clock = &clock;
  a.Volume = volume;
  web_init_audio(&a, muted ? 1 : 0);
}

void KeepAudioAwake(WebAudio& a, const PcSpeaker& speaker, PitTime now) {
  if (!a.Open) return;
  const AudioChange change = KeepAudioAwake(a.Pacing, speaker, now);
  if (change != AudioChange::None) web_run_audio(change == AudioChange::Resume ? 1 : 0);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_open_audio(WebAudio* a, int sampleRate, int frames) {
  InitSpeakerSynth(a->Synth, sampleRate, a->Volume);
  // Needs InitSpeakerSynth to have run, since it reads the synthesizer's SampleRate. A `frames` of
  // 0 becomes 1, and 20000 becomes 16384.
  SetAudioBlock(a->Pacing, std::clamp(frames, 1, WebAudio::MaxAhead), a->Synth.SampleRate);
  // Start with what is sounding now, not with what the speaker ever played.
  a->Reader = ScheduleReader{};
  a->Reader.Next = a->Schedule->Written.load(std::memory_order_acquire);
  a->Pacing.Started = false;
  a->Open = true;
}

EMSCRIPTEN_KEEPALIVE const int16_t* web_render_audio(WebAudio* a, int frames) {
  // Samples holds 4096 entries, so a larger request is cut to that. The next call overwrites the
  // block returned.
  frames = std::clamp(frames, 0, WebAudio::MaxFrames);
  FollowPacedClock(a->Pacing, a->Synth, PacedNow(*a->Clock));
  RenderSpeaker(a->Synth, *a->Schedule, a->Reader, a->Samples, frames);
  return a->Samples;
}

}  // extern "C"
