#pragma once
#include <cstdint>

#include "frontends/common/pad_controls.h"
#include "session/pc_key.h"
#include "platform/time.h"

struct HostRunner;
struct Pc;

// Game controllers through the page's Gamepad API, with the window's mapping:
// the first pad drives BLUE, the second GREEN; its direction controls are the
// player's direction keys, fire is fire, Start F1 and Back Esc. The page sends
// each pad's controls as bits when they change; they go through the input
// route as the keyboard's do, so both mix and release cleanly, and a pad drives
// only a tank that a person at this machine plays.

struct WebPads {
  static constexpr int MaxPads = 4;  // beyond two, a pad has only Start and Back
  PcKey Holding[MaxPads][PadControls] = {};
};

// Pad `index` now holds the controls in `bits` (1 << PadControl); true when
// bytes went to the keyboard. A paused game takes no new presses.
bool SetPadControls(WebPads& pads, HostRunner& runner, Pc& pc, int index, uint32_t bits, bool paused);
// Forgets what the pads hold (the keys themselves were let go of).
void LetGoOfPads(WebPads& pads);
