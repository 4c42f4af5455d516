/*
 * Plays the emulated speaker through an SDL device whose callback renders the samples on the audio
 * thread. OpenSdlAudio prepares everything the callback reads while the device is still paused,
 * and only then starts it. KeepAudioAwake pauses and resumes it as the pacing decides. Device 0
 * stands for silence, and the later calls then do nothing.
 */
#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr int WantedRate = 48000;
constexpr int WantedFrames = 512;  // 10.7 ms a callback: low latency, few wake-ups

void Callback(void* context, Uint8* stream, int bytes) {
  SdlAudio& a = *static_cast<SdlAudio*>(context);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  // A frame is one sample for each channel: 2048 bytes in stereo are 2048 / 2 / 2 = 512 frames.
  const int frames = bytes / int(sizeof(int16_t)) / a.Channels;
  FollowPacedClock(a.Pacing, a.Synth, PacedNow(*a.Clock));
  RenderSpeaker(a.Synth, *a.Schedule, a.Reader, out, frames, a.Channels);
  // The speaker is mono, so the first channel is copied to the others; with one channel the inner
  // loop does nothing.
  for (int f = 0; f < frames; ++f)
    for (int c = 1; c < a.Channels; ++c) out[f * a.Channels + c] = out[f * a.Channels];
}

void SaySilent(const char* why) {
  std::fprintf(stderr, "dredmole: no sound (%s); the game runs silently\n", why);
}

}  // namespace

void OpenSdlAudio(SdlAudio& a, const HostOptions& options, const PcSpeaker& speaker, const RealClock& clock) {
  if (options.Mute) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SaySilent(SDL_GetError());
    return;
  }
  a.Schedule = &speaker.Schedule;
  a.Clock = &clock;
  // Start with what is sounding now, not with what the speaker ever played.
  a.Reader.Next = speaker.Schedule.Written.load(std::memory_order_acquire);
  SDL_AudioSpec want{}, have{};
  want.freq = WantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = WantedFrames;
  want.callback = &Callback;
  want.userdata = &a;
  // Rate and channel count may come back different from those asked for, so the code below uses
  // have. The sample format may not change, which the callback's cast to int16_t relies on.
  a.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (a.Device == 0) {
    SaySilent(SDL_GetError());
    // Balances the SDL_InitSubSystem above, as CloseSdlAudio returns early for Device 0.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The callback does not run before the device is unpaused, so this is safe to set up now.
  a.Channels = have.channels > 0 ? have.channels : 1;
  InitSpeakerSynth(a.Synth, have.freq, options.Volume);
  SetAudioBlock(a.Pacing, have.samples > 0 ? have.samples : WantedFrames, a.Synth.SampleRate);
  SDL_PauseAudioDevice(a.Device, 0);
}

void KeepAudioAwake(SdlAudio& a, const PcSpeaker& speaker, PitTime now) {
  if (a.Device == 0) return;
  const AudioChange change = KeepAudioAwake(a.Pacing, speaker, now);
  if (change != AudioChange::None) SDL_PauseAudioDevice(a.Device, change == AudioChange::Pause ? 1 : 0);
}

void CloseSdlAudio(SdlAudio& a) {
  if (a.Device == 0) return;
  // Once this returns the callback no longer runs, so the schedule and clock it points to may go
  // away afterwards.
  SDL_CloseAudioDevice(a.Device);
  a.Device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
