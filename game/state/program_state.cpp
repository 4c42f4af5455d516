#include "game/state/program_state.h"

#include "game/state/program.h"

void SaveProgram(const Program& p, SavedProgram& out) {
  out.State = p;
  out.HasRound = p.ActiveRound != nullptr;
  if (out.HasRound) out.Round = *p.ActiveRound;
}

void RestoreProgram(Program& p, const SavedProgram& in) {
  static_cast<ProgramState&>(p) = in.State;
  // The match owns its round state as a plain local; the pointer is const
  // only so that watchers cannot change it.
  if (p.ActiveRound != nullptr && in.HasRound) *const_cast<RoundState*>(p.ActiveRound) = in.Round;
}
