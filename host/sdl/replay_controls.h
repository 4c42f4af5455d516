#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <string>

#include "platform/time.h"

struct Pc;
struct RealClock;
struct ReplaySeeker;

// While a replay plays in the window the keyboard drives the replay, never the
// PC: Space pauses and resumes, + and - double and halve the speed (1/4x to
// 16x), Left and Right jump 10 s back and forward, Home goes back to the
// start, Esc ends it.
struct ReplayControls {
  bool Paused = false;
  uint32_t Quarters = 4;  // speed in quarters of real time
  ReplaySeeker* Seeker = nullptr;  // null: no jumps (a sound file is being written)
};
constexpr PitTime ReplayJump = 10 * PitHz;
constexpr uint32_t SlowestQuarters = 1;
constexpr uint32_t FastestQuarters = 64;

// One key event of the replay at emulated time `now` and what it did (Speed
// also at a limit; Jump and Quit end the wait they came in).
enum class ReplayKeyEffect { None, Quit, Pause, Speed, Jump };
ReplayKeyEffect HandleReplayKey(ReplayControls& c, RealClock& clock, Pc& pc, PitTime now, const SDL_KeyboardEvent& key);
// "1/4x", "1/2x", "1x", "2x" ... "16x".
std::string SpeedName(uint32_t quarters);
// Whether a jump still runs at full speed towards its time; when it has just
// arrived, the real clock and the sound take up from there.
bool ReplayRunsAhead(const ReplayControls* c, RealClock& clock, PitTime now);
