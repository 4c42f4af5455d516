#pragma once

struct SdlHost;

// Pause stops the paced clock: the program's wait simply goes on, the picture
// stays, the speaker falls silent. Keys still come in only inside waits at
// emulated times, so a session with pauses replays as one without.
bool IsPaused(const SdlHost& host);
// The Pause key toggles; losing the focus pauses (when the settings say so)
// until the focus comes back, unless the key paused too.
void TogglePause(SdlHost& host);
void PauseForFocus(SdlHost& host, bool focusLost);
// Network play: the pause is the session's, either player's Pause key
// pauses both; this side follows it (the session, not the paced clock, holds
// the clock at the pause's tick). Losing the focus pauses nothing.
void FollowSessionPause(SdlHost& host);
// The launcher open over a session of this machine alone holds it too.
void PauseForMenu(SdlHost& host, bool open);
