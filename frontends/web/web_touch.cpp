#include "frontends/web/web_touch.h"

#include "frontends/web/web_held_controls.h"

bool SetTouchControls(WebTouch& touch, HostRunner& runner, Pc& pc, int seat, uint32_t bits, bool paused) {
  if (seat < 0 || seat >= TankSeats) return false;
  // In order up, down, left, right, fire: a stick's diagonal presses its two keys as fingers on keys would.
  PcKey want[PlayerActions];
  for (int control = 0; control < PlayerActions; ++control)
    want[control] = (bits >> control) & 1u ? GameKeys[seat][control] : PcKey{};
  return HoldControls(touch.Holding[seat], want, PlayerActions, runner, pc, paused);
}

void LetGoOfTouch(WebTouch& touch) {
  for (auto& seat : touch.Holding)
    for (PcKey& key : seat) key = PcKey{};
}
