/*
 * Copies a PC's memory and device state to a snapshot and back.
 */
#include "platform/pc_state.h"

#include <cstring>

#include "platform/pc.h"

void SavePc(const Pc& pc, SavedPc& out) {
  std::memcpy(out.Memory.get(), pc.Mem.Bytes.get(), Address::Size);
  out.State = pc;
  out.State.Keyboard.Watch = nullptr;  // the host's; a saved copy names no watcher
}

void RestorePc(Pc& pc, const SavedPc& in) {
  std::memcpy(pc.Mem.Bytes.get(), in.Memory.get(), Address::Size);
  // Held across the assignment below, which overwrites it with the saved null.
  KeyWatch* const watch = pc.Keyboard.Watch;
  static_cast<PcState&>(pc) = in.State;
  pc.Keyboard.Watch = watch;
}
