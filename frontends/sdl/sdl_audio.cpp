#include "frontends/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#if defined(SDL_AUDIO_DRIVER_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace {

constexpr int WantedRate = 48000;
constexpr int WantedFrames = 1024;  // 21.3 ms a callback: well under a tick, half the wake-ups of 512
void Callback(void* context, Uint8* stream, int bytes) {
  SdlAudio& a = *static_cast<SdlAudio*>(context);
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / int(sizeof(int16_t)) / a.Channels;
  FollowPacedClock(a.Pacing, a.Synth, PacedNow(*a.Clock));
  RenderSpeaker(a.Synth, *a.Schedule, a.Reader, out, frames, a.Channels);
  for (int f = 0; f < frames; ++f)
    for (int c = 1; c < a.Channels; ++c) out[f * a.Channels + c] = out[f * a.Channels];
}

#if defined(SDL_AUDIO_DRIVER_ALSA)
// Without a sound card alsa-lib prints a line of its own for every step of its
// configuration that fails (eight of them) before SDL gets its error back; the
// program says what that means once, so the library's handler stays silent.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietSoundLibrary() {
#if defined(SDL_AUDIO_DRIVER_ALSA)
  snd_lib_error_set_handler(&IgnoreAlsaError);
#endif
}

void SaySilent(const char* why) {
  std::fprintf(stderr, "dredmole: no sound (%s); the game runs silently\n", why);
}

}  // namespace

namespace {

bool OpenDevice(SdlAudio& a) {
  SDL_AudioSpec want{}, have{};
  want.freq = WantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = WantedFrames;
  want.callback = &Callback;
  want.userdata = &a;
  a.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (a.Device == 0) return false;
  // The callback does not run before the device is unpaused, so this is safe to set up now.
  a.Channels = have.channels > 0 ? have.channels : 1;
  InitSpeakerSynth(a.Synth, have.freq, 100);
  a.FullGain = a.Synth.Gain;
  a.Synth.Gain = a.FullGain * float(a.VolumePercent) / 100;
  SetAudioBlock(a.Pacing, have.samples > 0 ? have.samples : WantedFrames, a.Synth.SampleRate);
  // It picks up the paced clock afresh.
  a.Pacing.Started = false;
  if (!a.Held) SDL_PauseAudioDevice(a.Device, 0);
  return true;
}

void CloseDevice(SdlAudio& a) {
  if (a.Device != 0) SDL_CloseAudioDevice(a.Device);
  a.Device = 0;
}

}  // namespace

void OpenSdlAudio(SdlAudio& a, const HostOptions& options, const PcSpeaker& speaker, const RealClock& clock) {
  if (options.Mute) return;
  QuietSoundLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SaySilent(SDL_GetError());
    return;
  }
  a.Schedule = &speaker.Schedule;
  a.Clock = &clock;
  a.VolumePercent = options.Volume;
  // Start with what is sounding now, not with what the speaker ever played.
  a.Reader.Next = speaker.Schedule.Written.load(std::memory_order_acquire);
  if (!OpenDevice(a)) {
    SaySilent(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  a.Enabled = true;
}

void KeepAudioAwake(SdlAudio& a, const PcSpeaker& speaker, PitTime now) {
  if (!a.Enabled || a.Held) return;
  switch (KeepAudioAwake(a.Pacing, speaker, now)) {
    case AudioChange::Pause: CloseDevice(a); break;
    // A device that will not open again leaves the game silent, as none at all would.
    case AudioChange::Resume:
      if (!OpenDevice(a)) a.Enabled = false;
      break;
    case AudioChange::None: break;
  }
}

void HoldAudio(SdlAudio& a, bool held) {
  if (a.Held == held) return;
  a.Held = held;
  if (a.Device == 0) return;  // silent anyway; KeepAudioAwake opens it when a tone comes
  // Started afresh on the paced clock, which stood still meanwhile.
  if (!held) a.Pacing.Started = false;
  SDL_PauseAudioDevice(a.Device, held ? 1 : 0);
}

void ResyncSdlAudio(SdlAudio& a, const PcSpeaker& speaker) {
  if (a.Device != 0) SDL_LockAudioDevice(a.Device);
  ResyncReader(speaker.Schedule, a.Reader, speaker.CurrentMilliHz);
  a.Pacing.Started = false;
  if (a.Device != 0) SDL_UnlockAudioDevice(a.Device);
}

void SetAudioVolume(SdlAudio& a, int percent) {
  a.VolumePercent = percent;
  if (a.Device == 0) return;
  SDL_LockAudioDevice(a.Device);
  a.Synth.Gain = a.FullGain * float(percent) / 100;
  SDL_UnlockAudioDevice(a.Device);
}

void CloseSdlAudio(SdlAudio& a) {
  if (!a.Enabled) return;
  CloseDevice(a);
  a.Enabled = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
