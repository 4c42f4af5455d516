#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <string>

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

enum class ReplayKeyEffect { None, Quit, Pause, Speed };
// One key event of the replay and what it did (Speed also at a limit).
ReplayKeyEffect HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, const SDL_KeyboardEvent& key);
// "1/4x", "1/2x", "1x", "2x" ... "16x".
std::string SpeedName(uint32_t quarters);
