#include "game/state/program_state.h"

namespace {

template <typename From, typename To>
void CopyParts(const From& from, To& to) {
  to.Rng = from.Rng;
  to.Shell = from.Shell;
  to.World = from.World;
  to.Gen = from.Gen;
  to.Display = from.Display;
  to.Match = from.Match;
  to.Tanks = from.Tanks;
  to.AtFrameWait = from.AtFrameWait;
  to.Frames = from.Frames;
}

}  // namespace

void SaveProgram(const Program& p, ProgramState& out) {
  CopyParts(p, out);
  for (int i = 0; i < 128; ++i) out.KeyDown[i] = p.Keyboard.KeyDown[i];
  out.KeyboardInstalled = p.Keyboard.KeyboardInstalled;
  out.SavedKeyboardVector = p.Keyboard.SavedKeyboardVector;
  out.HasRound = p.ActiveRound != nullptr;
  if (out.HasRound) out.Round = *p.ActiveRound;
}

void RestoreProgram(Program& p, const ProgramState& in) {
  CopyParts(in, p);
  for (int i = 0; i < 128; ++i) p.Keyboard.KeyDown[i] = in.KeyDown[i];
  p.Keyboard.KeyboardInstalled = in.KeyboardInstalled;
  p.Keyboard.SavedKeyboardVector = in.SavedKeyboardVector;
  // The match owns its round state as a plain local; the pointer is const
  // only so that watchers cannot change it.
  if (p.ActiveRound != nullptr && in.HasRound) *const_cast<RoundState*>(p.ActiveRound) = in.Round;
}
