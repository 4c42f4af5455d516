#pragma once
#include <SDL_events.h>

#include "session/replay/replay_controls.h"
#include "platform/time.h"

struct Pc;
struct RealClock;

// One key event of the window while a replay plays (session/replay/replay_controls.h),
// at emulated time `now`, its pause or speed followed by the real clock.
ReplayKeyEffect HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, PitTime now, const SDL_KeyboardEvent& key);
