#pragma once
#include <cstdint>
#include <memory>

#include "platform/pc.h"

// A copy of everything of an emulated PC that a program running on it can
// change: memory, adapter, keyboard controller, speaker and its schedule, heap,
// shutdown chain, console, clock start, interrupt routines and flags. It goes
// back into the same Pc it came from, whose host link, key watch and port log
// stay the host's. The memory buffer is taken once, when the copy is made, so
// saving and restoring never allocate.
struct PcState {
  std::unique_ptr<uint8_t[]> Memory{new uint8_t[Address::Size]()};
  PcConfig Config;
  VideoAdapter Video;
  KeyboardController Keyboard;
  PcSpeaker Speaker;
  DosHeap Heap;
  ExitChain Exit;
  TextConsole Console;
  PitTime ClockStartTimeOfDay = 0;
  int32_t ClockStartDays = 0;
  Pc::Routine Routines[Pc::MaxRoutines];
  int RoutineCount = 0;
  bool InInterrupt = false;
  bool ExitRunning = false;
  uint32_t EndOfInterrupts = 0;
};

// How many bytes a saved PC holds.
constexpr uint32_t PcStateBytes = Address::Size + uint32_t(sizeof(PcState));

void SavePc(const Pc& pc, PcState& out);
// The stop request (the host's) is left as it is; so are the host link, the
// key watch and the port log. The speaker's readers must be resynced.
void RestorePc(Pc& pc, const PcState& in);
