#include "frontends/sdl/pause.h"

#include "session/peer_gate.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/sdl_host.h"

namespace {

void Apply(SdlHost& host, bool wasPaused) {
  const bool paused = IsPaused(host);
  if (paused == wasPaused) return;
  // A session's clock stands at the pause's tick on both machines, held there by the session.
  if (!host.Route.Gate) PauseClock(host.Real, paused);
  if (host.Audio) HoldAudio(*host.Audio, paused);
  // The launcher says what it is itself: the title and the note tell of the other pauses.
  host.Title.Paused = host.PausedByKey || host.PausedByFocus;
  RefreshNotes(host);
}

}  // namespace

bool IsPaused(const SdlHost& host) { return host.PausedByKey || host.PausedByFocus || host.PausedByMenu; }

void TogglePause(SdlHost& host) {
  if (host.Route.Gate) {
    host.Route.Gate->TogglePause(host);
    FollowSessionPause(host);
    return;
  }
  const bool was = IsPaused(host);
  host.PausedByKey = !host.PausedByKey;
  // Pause pressed again resumes whatever paused the game.
  if (!host.PausedByKey) host.PausedByFocus = false;
  Apply(host, was);
}

void PauseForFocus(SdlHost& host, bool focusLost) {
  // The clock of a network session is both machines': losing the focus only lets go of the keys.
  if (host.Route.Gate || (focusLost && !host.Settings.PauseOnFocusLoss)) return;
  const bool was = IsPaused(host);
  host.PausedByFocus = focusLost;
  Apply(host, was);
}

void FollowSessionPause(SdlHost& host) {
  if (!host.Route.Gate || host.Route.Gate->Paused() == host.PausedByKey) return;
  const bool was = IsPaused(host);
  host.PausedByKey = host.Route.Gate->Paused();
  Apply(host, was);
}

void PauseForMenu(SdlHost& host, bool open) {
  // A network session goes on under the menu: the other player is not kept waiting.
  if (host.Route.Gate) return;
  const bool was = IsPaused(host);
  host.PausedByMenu = open;
  Apply(host, was);
}
