#include "frontends/common/tank_rumble.h"

#include "game/state/program.h"
#include "game/state/round_state.h"

void TankRumble::Waited(HostRunner& runner, Pc&) {
  const RoundState* round = runner.Game ? runner.Game->ActiveRound : nullptr;
  if (!round) {
    InRound = false;
    return;
  }
  for (int side = 0; side < TankSeats; ++side) {
    const Tank& t = round->Tanks[PlayerOf(Seat(side))];
    const bool destroyed = t.Shield <= 0 || t.Energy <= 0;
    // A new round fills the shield again: that is no hit, and the tank is whole.
    if (InRound && !destroyed && t.Shield < LastShield[side]) Pulse(side, HitStrength, HitPulse);
    if (InRound && destroyed && !Destroyed[side]) Pulse(side, DestroyedStrength, DestroyedPulse);
    LastShield[side] = t.Shield;
    Destroyed[side] = destroyed;
  }
  InRound = true;
}
