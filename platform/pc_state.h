#pragma once
#include <cstdint>
#include <memory>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/heap_and_exit_chain.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/speaker.h"
#include "platform/time.h"
#include "platform/video.h"

struct Pc;

struct PcConfig {
  AdapterCode Adapter = AdapterCode::Vga;
  uint32_t FreeMemory = 573440;  // 560 KB of conventional memory free for the heap
  DateTime Clock;
};
constexpr uint32_t MaxFreeMemory = Address::ConventionalEnd - Address::HeapStart;

// Code that runs at an interrupt vector: our BIOS or a handler of the program.
using InterruptRoutineFn = void (*)(Pc& pc, void* context);

// Everything of an emulated PC but its memory that a program running on it
// can change. A Pc is this plus its memory and the host's links to it, so a
// saved state copies this whole and no device can be left out. Some members
// hold addresses of this process: the keyboard's Watch, which stays the
// host's on a restore, and the code and contexts of the shutdown handlers
// and interrupt routines, which name the same code and the session's own
// objects again because a saved state only goes back into the Pc it came from.
struct PcState {
  PcConfig Config;
  VideoAdapter Video;
  KeyboardController Keyboard;
  PcSpeaker Speaker;
  DosHeap Heap;
  ExitChain Exit;
  TextConsole Console;
  PitTime ClockStartTimeOfDay = 0;  // PIT units since midnight when switched on
  int32_t ClockStartDays = 0;       // days since 1980-01-01

  struct Routine {
    FarPtr Address;
    InterruptRoutineFn Fn = nullptr;
    void* Context = nullptr;
  };
  static constexpr int MaxRoutines = 8;
  Routine Routines[MaxRoutines];
  int RoutineCount = 0;

  bool InInterrupt = false;
  bool ExitRunning = false;  // the shutdown chain runs; host stop requests wait
  uint32_t EndOfInterrupts = 0;
};

// A saved PC: its memory and its state. The memory buffer is taken once, when
// the copy is made, so saving and restoring never allocate.
struct SavedPc {
  std::unique_ptr<uint8_t[]> Memory{new uint8_t[Address::Size]()};
  PcState State;
};

// How many bytes a saved PC holds.
constexpr uint32_t SavedPcBytes = Address::Size + uint32_t(sizeof(PcState));

void SavePc(const Pc& pc, SavedPc& out);
// Only into the Pc the state came from. The stop request, the host link, the
// key watch and the port log stay the host's. The speaker's readers must be
// resynced.
void RestorePc(Pc& pc, const SavedPc& in);
