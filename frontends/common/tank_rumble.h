#pragma once
#include <cstdint>

#include "session/runner.h"

// A side's pad rumbles with its tank: a short pulse when it is hit, a long
// one when it is destroyed. It reads the round after each frame and changes
// nothing in it; each host sends the pulse to its own pads.
struct TankRumble : SessionWatcher {
  int16_t LastShield[TankSeats] = {};  // by Seat
  bool Destroyed[TankSeats] = {};
  bool InRound = false;

  void Waited(HostRunner& runner, Pc& pc) override;
  virtual void Pulse(int side, uint16_t strength, uint32_t milliseconds) = 0;

 protected:
  ~TankRumble() = default;
};

// A hit is shorter and lighter than the end, so a hit's pulse never hides it.
constexpr uint32_t HitPulse = 150, DestroyedPulse = 700;  // milliseconds
constexpr uint16_t HitStrength = 0x9000, DestroyedStrength = 0xFFFF;
