/*
 * Copies a running session into a SavedState and back: the machine, then the program, then the
 * runner's clock. WhyNotHere holds the conditions that both directions share, and WhyNoSavedState
 * adds the keyboard ones for saving. Both functions finish their checks before the first write, so
 * a refusal leaves the target as it was.
 */
#include "session/saved_state.h"

#include "game/state/program.h"
#include "session/runner.h"

namespace {

// A restore replaces the keyboard controller too, so only a save minds bytes on their way.
const char* WhyNotHere(const HostRunner& runner, const Pc& pc) {
  const Program* game = runner.Game;
  if (game == nullptr) return "the program is not running";
  if (pc.ExitRunning) return "the program is shutting down";
  if (game->ActiveRound == nullptr || !game->AtFrameWait) return "the program is not between two frames of a round";
  return nullptr;
}

}  // namespace

const char* WhyNoSavedState(const HostRunner& runner, const Pc& pc) {
  if (const char* why = WhyNotHere(runner, pc)) return why;
  if (pc.InInterrupt || pc.Keyboard.QueueCount > 0 || pc.Keyboard.LatchFresh)
    return "a key byte is on its way to the program";
  return nullptr;
}

bool SaveState(const HostRunner& runner, const Pc& pc, SavedState& out) {
  if (WhyNoSavedState(runner, pc) != nullptr) return false;
  SavePc(pc, out.Machine);
  SaveProgram(*runner.Game, out.Game);
  out.Clock = runner.Clock;
  // Set last, once the three parts are in; RestoreState refuses a state without it.
  out.Held = true;
  return true;
}

bool RestoreState(HostRunner& runner, Pc& pc, const SavedState& in) {
  if (!in.Held || WhyNotHere(runner, pc) != nullptr) return false;
  RestorePc(pc, in.Machine);
  RestoreProgram(*runner.Game, in.Game);
  runner.Clock = in.Clock;
  runner.Restored = true;
  return true;
}
