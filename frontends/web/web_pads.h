#pragma once
#include <cstdint>

#include "frontends/common/pad_controls.h"

struct HostRunner;
struct Pc;

// Game controllers through the page's Gamepad API, with the window's mapping
// and reading (frontends/common/pad_controls.h): the first pad drives BLUE, the
// second GREEN. The page reads each pad into the program's controls
// (web_pad_controls) and sends them as bits when they change; a pad drives
// only a tank that a person at this machine plays.
struct WebPads {
  static constexpr int MaxPads = 4;  // beyond two, a pad has only Start and Back
  PadHold Held[MaxPads];
};

// Pad `index` now holds the controls in `bits` (1 << PadControl); true when
// bytes went to the keyboard. A paused game takes no new presses.
bool SetPadControls(WebPads& pads, HostRunner& runner, Pc& pc, int index, uint32_t bits, bool paused);
// Forgets what the pads hold (the keys themselves were let go of).
void LetGoOfPads(WebPads& pads);
