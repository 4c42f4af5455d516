#include "frontends/web/web_touch.h"

#include "session/input_route.h"
#include "session/runner.h"

bool SetTouchControls(WebTouch& touch, HostRunner& runner, Pc& pc, int seat, uint32_t bits, bool paused) {
  if (seat < 0 || seat >= TankSeats) return false;
  PcKey* holding = touch.Holding[seat];
  bool sent = false;
  // In order Up, Down, Left, Right, Fire: a stick's diagonal presses its keys as a player's fingers would.
  for (int control = 0; control < PlayerActions; ++control) {
    const PcKey want = (bits >> control) & 1u ? GameKeys[seat][control] : PcKey{};
    if (holding[control] == want) continue;
    sent |= RouteLetGo(runner, pc, holding[control]);
    holding[control] = PcKey{};
    const PcKey key = paused ? PcKey{} : RoutedKey(runner, KeySource::Pad, want);
    if (key.Make == 0) continue;
    holding[control] = key;
    sent |= RouteHold(runner, pc, key);
  }
  return sent;
}

void LetGoOfTouch(WebTouch& touch) {
  for (auto& seat : touch.Holding)
    for (PcKey& key : seat) key = PcKey{};
}
