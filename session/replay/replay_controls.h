#pragma once
#include <cstdint>
#include <string>

#include "platform/time.h"

struct Pc;
struct ReplaySeeker;

// While a replay plays, the keys drive the replay, never the PC: Space pauses
// and resumes, + and - double and halve the speed (1/4x to 16x), Left and
// Right jump 10 s back and forward, Home goes back to the start, Esc ends it.
// The window and the page map their keys to these; each host follows a pause
// or a speed with its own clock.
struct ReplayControls {
  bool Paused = false;
  uint32_t Quarters = 4;           // speed in quarters of real time
  ReplaySeeker* Seeker = nullptr;  // null: no jumps (a sound file is being written)
};
constexpr PitTime ReplayJump = 10 * PitHz;
constexpr uint32_t SlowestQuarters = 1;
constexpr uint32_t FastestQuarters = 64;

// The page sends these numbers (page.js).
enum class ReplayKey : int { Pause = 1, Faster = 2, Slower = 3, End = 4, Back = 5, Forward = 6, Start = 7 };
// What a key did (Speed also at a limit; Jump and Quit end the wait they came in).
enum class ReplayKeyEffect { None, Quit, Pause, Speed, Jump };

// A press of `key` at emulated time `now`; `repeat` when the key is held
// (jumps and Esc repeat, pause and speed do not).
ReplayKeyEffect PressReplayKey(ReplayControls& c, Pc& pc, PitTime now, ReplayKey key, bool repeat);
// "1/4x", "1/2x", "1x", "2x" ... "16x".
std::string SpeedName(uint32_t quarters);
