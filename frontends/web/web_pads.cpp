#include "frontends/web/web_pads.h"

#include "session/input_route.h"
#include "session/runner.h"

namespace {

constexpr PcKey F1{0x3B, false}, Esc{0x01, false};

// The pads in order drive the tanks that people at this machine play.
PcKey KeyOf(const SessionSeats& seats, int index, int control) {
  if (control == PadStart) return F1;
  if (control == PadBack) return Esc;
  Seat mine[TankSeats];
  const int count = PersonSeats(seats, mine);
  return index < count ? KeyOf(mine[index], Action(control)) : PcKey{};
}

}  // namespace

bool SetPadControls(WebPads& pads, HostRunner& runner, Pc& pc, int index, uint32_t bits, bool paused) {
  if (index < 0 || index >= WebPads::MaxPads) return false;
  PcKey* holding = pads.Holding[index];
  bool sent = false;
  for (int control = 0; control < PadControls; ++control) {
    const PcKey want = (bits >> control) & 1u ? KeyOf(runner.Route.Seats, index, control) : PcKey{};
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

void LetGoOfPads(WebPads& pads) {
  for (auto& pad : pads.Holding)
    for (PcKey& key : pad) key = PcKey{};
}
