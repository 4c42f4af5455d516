/*
 * Keeps two reasons for a pause, the key and the lost focus, and the game is paused while either
 * holds. Each change reads the old state first, so Apply touches clock, sound and title only when
 * the combined state flips.
 */
#include "host/sdl/pause.h"

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_host.h"

namespace {

void Apply(SdlHost& host, bool wasPaused) {
  const bool paused = IsPaused(host);
  if (paused == wasPaused) return;
  PauseClock(host.Real, paused);
  if (host.Audio) HoldAudio(*host.Audio, paused);
  host.Title.Paused = paused;
  RefreshNotes(host);
}

}  // namespace

bool IsPaused(const SdlHost& host) { return host.PausedByKey || host.PausedByFocus; }

void TogglePause(SdlHost& host) {
  const bool was = IsPaused(host);
  host.PausedByKey = !host.PausedByKey;
  // Pause pressed again resumes whatever paused the game.
  if (!host.PausedByKey) host.PausedByFocus = false;
  Apply(host, was);
}

void PauseForFocus(SdlHost& host, bool focusLost) {
  // The setting gates only the loss; regained focus clears the flag regardless.
  if (focusLost && !host.Settings.PauseOnFocusLoss) return;
  const bool was = IsPaused(host);
  host.PausedByFocus = focusLost;
  Apply(host, was);
}
