#pragma once
#include <cstdint>

#include "platform/pc_state.h"
#include "game/state/program_state.h"

struct HostRunner;

// The whole session at a frame wait of a round: the emulated PC, the program
// with the running match's round, and the runner's clock. Only there is the
// program at the same point of its loop with the same C++ stack every time
// (see WaitForTick), so a state saved at one frame wait restores at any other
// of the same session (any round, any match) and the session goes on exactly
// as it did from the saved one. Elsewhere saving and restoring are refused.
//
// Where the session's inputs stand (a script, a replay's next byte, computer
// players, a network peer) is the caller's business: it keeps their positions
// beside the state and puts them back itself. So are the speaker's readers
// (ResyncReader after a restore). The buffers are taken when the SavedState
// is made; saving and restoring never allocate.
struct SavedState {
  SavedPc Machine;
  SavedProgram Game;
  PitTime Clock = 0;
  bool Held = false;  // a state has been saved into it
};

// Bytes a saved state holds.
constexpr uint32_t SavedStateBytes = SavedPcBytes + uint32_t(sizeof(SavedProgram));

// Why the session cannot be saved now; nullptr when it can. A restore needs
// the same place but not an empty keyboard queue.
const char* WhyNoSavedState(const HostRunner& runner, const Pc& pc);
// False (and `out` untouched) when WhyNoSavedState has a reason.
bool SaveState(const HostRunner& runner, const Pc& pc, SavedState& out);
// Puts the session back as saved (the stop request excepted) and ends the
// wait in progress at once (runner.Restored). False, changing nothing, when
// the session is not at a frame wait or `in` holds nothing.
bool RestoreState(HostRunner& runner, Pc& pc, const SavedState& in);
