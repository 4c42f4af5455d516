#pragma once
#include "frontends/common/tank_rumble.h"

struct Gamepads;

// The window's pads rumble with their tank.
struct RumbleWatcher final : TankRumble {
  explicit RumbleWatcher(Gamepads& pads) : Pads(pads) {}
  Gamepads& Pads;
  void Pulse(int side, uint16_t strength, uint32_t milliseconds) override;
};
