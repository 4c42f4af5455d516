#pragma once
#include <SDL_events.h>

struct Pc;
struct SdlHost;

// The window's own keys, which the program never sees: Pause, F12 (a
// screenshot), F7 / F8 and the media keys (volume down / up). True when the
// event was one of them.
bool TakeWindowKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& key);
// A key while a replay plays (replay_controls.h), its effect shown as notes;
// true when it asked the replay to end.
bool TakeReplayKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& key);
