/*
 * Turns a pad's control bits into the full list of PC keys it should hold, an empty PcKey for each
 * control that is up, and passes that with the pad's Holding row to HoldControls.
 */
#include "frontends/web/web_pads.h"

#include "frontends/web/web_held_controls.h"
#include "session/runner.h"
#include "session/settings/settings.h"

namespace {

constexpr PcKey F1{0x3B, false}, Esc{0x01, false};

// The pads in order drive the tanks that people at this machine play.
PcKey KeyOf(const SessionSeats& seats, int index, int control) {
  // Tested before the seats, so a pad without a tank still has both keys.
  if (control == WebPadStart) return F1;
  if (control == WebPadBack) return Esc;
  Seat mine[TankSeats];
  const int count = PersonSeats(seats, mine);
  // With one person playing, pad 0 takes mine[0], whichever tank that is, and pad 1 gets an empty
  // key.
  return index < count ? GameKeys[int(mine[index])][control] : PcKey{};
}

}  // namespace

bool SetPadControls(WebPads& pads, HostRunner& runner, Pc& pc, int index, uint32_t bits, bool paused) {
  if (index < 0 || index >= WebPads::MaxPads) return false;
  PcKey want[WebPadControls];
  for (int control = 0; control < WebPadControls; ++control)
    want[control] = (bits >> control) & 1u ? KeyOf(runner.Route.Seats, index, control) : PcKey{};
  return HoldControls(pads.Holding[index], want, WebPadControls, runner, pc, paused);
}

void LetGoOfPads(WebPads& pads) {
  for (auto& pad : pads.Holding)
    for (PcKey& key : pad) key = PcKey{};
}
