#include "frontends/web/web_touch.h"

bool SetTouchControls(WebTouch& touch, HostRunner& runner, Pc& pc, int seat, uint32_t bits, bool paused) {
  if (seat < 0 || seat >= TankSeats) return false;
  // A touch set has a tank's five controls only, no Start or Back. A stick's
  // diagonal presses its two keys as fingers on keys would.
  return HoldPadControls(touch.Held[seat], runner, pc, seat, bits & ((1u << TankActions) - 1), paused);
}

void LetGoOfTouch(WebTouch& touch) {
  for (PadHold& hold : touch.Held) ForgetPadHold(hold);
}
