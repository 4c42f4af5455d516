#pragma once
#include "frontends/common/tank_rumble.h"

// The page's pads rumble with their tank, where the browser offers it.
struct WebRumble final : TankRumble {
  void Pulse(int side, uint16_t strength, uint32_t milliseconds) override;
};
