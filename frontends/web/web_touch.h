#pragma once
#include <cstdint>

#include "frontends/common/pad_controls.h"
#include "game/rules.h"

struct HostRunner;
struct Pc;

// The page's touch controls: a stick and a fire button for each tank seat a
// person on this device holds. The page sends a seat's controls as a pad's
// bits (1 << PadControl: the four directions and fire) when they change; they
// are that seat's own keys, held through the input route as a pad's are, so a
// touch makes the same key bytes as the keyboard and drives only its own seat.
struct WebTouch {
  PadHold Held[TankSeats];
};

// `seat` (0 BLUE, 1 GREEN) now holds the controls in `bits`; true when bytes
// went to the keyboard. A paused game takes no new presses.
bool SetTouchControls(WebTouch& touch, HostRunner& runner, Pc& pc, int seat, uint32_t bits, bool paused);
// Forgets what the touch controls hold (the keys themselves were let go of).
void LetGoOfTouch(WebTouch& touch);
