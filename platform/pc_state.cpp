/*
 * Copies a PC's state into a PcState and back. Both directions run through the same template, so
 * they cover the same members, while the megabyte of memory is copied separately as raw bytes.
 */
#include "platform/pc_state.h"

#include <cstring>

namespace {

void CopySpeaker(const PcSpeaker& from, PcSpeaker& to) {
  to.Port61 = from.Port61;
  to.Control = from.Control;
  to.Divisor = from.Divisor;
  to.PendingLow = from.PendingLow;
  to.ExpectHighByte = from.ExpectHighByte;
  to.OnPending = from.OnPending;
  to.OnPendingTime = from.OnPendingTime;
  to.CurrentMilliHz = from.CurrentMilliHz;
  CopySchedule(from.Schedule, to.Schedule);
}

// The controller without its watch, which belongs to whoever set it.
void CopyKeyboard(const KeyboardController& from, KeyboardController& to) {
  // The whole-struct assignment overwrites the watch, so the destination's own is put back
  // afterwards.
  KeyWatch* const watch = to.Watch;
  to = from;
  to.Watch = watch;
}

// Works both ways because Pc and PcState name these members alike; a new member is saved only if
// it is also added here.
template <typename From, typename To>
void CopyParts(const From& from, To& to) {
  to.Config = from.Config;
  to.Video = from.Video;
  CopyKeyboard(from.Keyboard, to.Keyboard);
  CopySpeaker(from.Speaker, to.Speaker);
  to.Heap = from.Heap;
  to.Exit = from.Exit;
  to.Console = from.Console;
  to.ClockStartTimeOfDay = from.ClockStartTimeOfDay;
  to.ClockStartDays = from.ClockStartDays;
  for (int i = 0; i < Pc::MaxRoutines; ++i) to.Routines[i] = from.Routines[i];
  to.RoutineCount = from.RoutineCount;
  to.InInterrupt = from.InInterrupt;
  to.ExitRunning = from.ExitRunning;
  to.EndOfInterrupts = from.EndOfInterrupts;
}

}  // namespace

void SavePc(const Pc& pc, PcState& out) {
  std::memcpy(out.Memory.get(), pc.Mem.Bytes.get(), Address::Size);
  // CopyKeyboard keeps the destination's watch, so this leaves the saved copy without one.
  out.Keyboard.Watch = nullptr;
  CopyParts(pc, out);
}

void RestorePc(Pc& pc, const PcState& in) {
  // Fills the existing buffer, so pointers already taken from Mem.At stay valid.
  std::memcpy(pc.Mem.Bytes.get(), in.Memory.get(), Address::Size);
  CopyParts(in, pc);
}
