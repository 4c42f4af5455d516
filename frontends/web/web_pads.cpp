#include "frontends/web/web_pads.h"

#include "session/runner.h"

namespace {

// The pads in order drive the tanks that people at this machine play.
int SideOf(const SessionSeats& seats, int index) {
  Seat mine[TankSeats];
  const int count = PersonSeats(seats, mine);
  return index < count ? int(mine[index]) : -1;
}

}  // namespace

bool SetPadControls(WebPads& pads, HostRunner& runner, Pc& pc, int index, uint32_t bits, bool paused) {
  if (index < 0 || index >= WebPads::MaxPads) return false;
  return HoldPadControls(pads.Held[index], runner, pc, SideOf(runner.Route.Seats, index), bits, paused);
}

void LetGoOfPads(WebPads& pads) {
  for (PadHold& pad : pads.Held) ForgetPadHold(pad);
}
