/*
 * Hands each rumble pulse on to RumbleSide for the window's pads.
 */
#include "frontends/sdl/rumble.h"

#include "frontends/sdl/gamepad.h"

void RumbleWatcher::Pulse(int side, uint16_t strength, uint32_t milliseconds) {
  RumbleSide(Pads, side, strength, milliseconds);
}
