/*
 * Handles the keys that act on the window or on a playing replay instead of reaching the program.
 * Each action changes host state first, then leaves a short note in the title and refreshes what
 * is on screen. The return values differ: one function reports that the key was taken, the other
 * that the replay should end.
 */
#include "frontends/sdl/window_keys.h"

#include <algorithm>
#include <cstdio>

#include "frontends/sdl/pause.h"
#include "frontends/sdl/replay_keys.h"
#include "frontends/sdl/screenshot.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/sdl_host.h"

namespace {

constexpr int VolumeStep = 10;

void Note(SdlHost& host, const std::string& note) {
  ShowNote(host.Title, note, PitSinceStart(host.Real));
  RefreshNotes(host);
}

void TakeScreenshot(SdlHost& host, const Pc& pc) {
  // The picture as it is in the window at this moment.
  PresentNow(host, pc);
  std::string error;
  const std::string path = SaveScreenshot(*host.Screen.Frame, host.Settings.ScreenshotDir, error);
  if (path.empty()) {
    std::fprintf(stderr, "dredmole: %s\n", error.c_str());
    return Note(host, "screenshot failed");
  }
  std::fprintf(stderr, "dredmole: screenshot %s\n", path.c_str());
  // Only the file name goes in the note. Without a slash, npos + 1 wraps to 0 and the whole path
  // is kept.
  Note(host, "screenshot " + path.substr(path.find_last_of('/') + 1));
}

void ChangeVolume(SdlHost& host, int step) {
  if (!host.Audio || !host.Audio->Enabled) return Note(host, "no sound");
  // The volume stays within 0 to 100: at 95 a step of 10 gives 100, not 105.
  host.Volume = std::clamp(host.Volume + step, 0, 100);
  SetAudioVolume(*host.Audio, host.Volume);
  Note(host, "volume " + std::to_string(host.Volume) + "%");
}

}  // namespace

bool TakeReplayKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& key) {
  const ReplayKeyEffect effect = HandleReplayKey(*host.Replay, host.Real, pc, host.Clock, key);
  // Copied before RefreshNotes, which shows the pause from the title's state.
  host.Title.ReplayPaused = host.Replay->Paused;
  if (effect == ReplayKeyEffect::Speed)
    ShowNote(host.Title, "speed " + SpeedName(host.Replay->Quarters), PitSinceStart(host.Real));
  RefreshNotes(host);
  return effect == ReplayKeyEffect::Quit || effect == ReplayKeyEffect::Jump;
}

bool TakeWindowKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& key) {
  const bool press = key.type == SDL_KEYDOWN;
  // Pause and F12 act once per press, while the volume keys also follow key repeat. Releases and
  // ignored repeats still return true, so the program never sees half a keystroke.
  const bool first = press && !key.repeat;
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_PAUSE:
      if (first) TogglePause(host);
      return true;
    case SDL_SCANCODE_F12:
      if (first) TakeScreenshot(host, pc);
      return true;
    case SDL_SCANCODE_F7:
    case SDL_SCANCODE_VOLUMEDOWN:
      if (press) ChangeVolume(host, -VolumeStep);
      return true;
    case SDL_SCANCODE_F8:
    case SDL_SCANCODE_VOLUMEUP:
      if (press) ChangeVolume(host, VolumeStep);
      return true;
    default: return false;
  }
}
