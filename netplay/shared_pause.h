#pragma once
#include <cstdint>

#include "netplay/packet.h"
#include "session/seats.h"

// The session's pause: the newest by number wins, the host's on a tie. Both
// clocks stand before tick At's keys: the pausing side's first tick not final
// then, which the other cannot have passed (under rollback it goes back).
struct SharedPause {
  bool On = false;
  Seat By = Seat::Blue;
  uint32_t Number = 0;
  uint32_t At = UINT32_MAX;  // the latest pause's tick, kept once it ends
};

// Takes a pause the other side announced; true when the session's pause changed.
bool TakePause(SharedPause& pause, bool on, Seat by, uint32_t number, uint32_t at = UINT32_MAX);
// This side's Pause key: the pause turns over, a new pause standing at `at`.
void TogglePause(SharedPause& pause, Seat me, uint32_t at);
// The pause as the other side is told it, and as it reads it.
Packet PausePacket(const SharedPause& pause);
bool TakePausePacket(SharedPause& pause, const Packet& p);
