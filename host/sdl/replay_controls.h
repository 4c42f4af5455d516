#pragma once
#include <SDL_events.h>

#include <cstdint>

struct Pc;
struct RealClock;

// While a replay plays in the window the keyboard drives the replay, never the
// PC: Space pauses and resumes, + and - double and halve the speed (1/4x to
// 16x), Esc ends it.
struct ReplayControls {
  bool Paused = false;
  uint32_t Quarters = 4;  // speed in quarters of real time
};
constexpr uint32_t SlowestQuarters = 1;
constexpr uint32_t FastestQuarters = 64;

// One key event of the replay; true when it asked the replay to end.
bool HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, const SDL_KeyboardEvent& key);
