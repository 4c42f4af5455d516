#include "frontends/web/web_phase.h"

#include "frontends/web/web_host.h"
#include "frontends/web/web_page.h"
#include "game/state/program_phase.h"

namespace {

// About once a second of emulated time: a call into the page costs more than a wait.
constexpr PitTime CountEvery = 18 * PitUnitsPerTick;

}  // namespace

void PhaseWatcher::PhaseChanged(HostRunner& runner, ProgramPhase, ProgramPhase to) {
  const SessionSeats& seats = runner.Route.Seats;
  web_set_phase(PhaseName(to), int(seats.Tank[0]), int(seats.Tank[1]));
}

void PhaseWatcher::Waited(HostRunner& runner, Pc&) {
  if (runner.Clock < NextCount) return;
  NextCount = runner.Clock + CountEvery;
  // Rounded up: any time let go shows.
  const PitTime letGoMs = (Host.LetGo * 1000 + PitHz - 1) / PitHz;
  web_count_ticks(int(runner.Clock / PitUnitsPerTick), int(letGoMs));
}
