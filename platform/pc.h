#pragma once
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/heap_and_exit_chain.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/speaker.h"
#include "platform/time.h"
#include "platform/video.h"

struct Pc;

// What the emulated PC needs from the world outside: the time, somewhere to
// wait, and an error stream. Hosts (SDL window, headless test driver) implement it.
struct HostLink {
  virtual ~HostLink() = default;
  // Emulated time since the PC was switched on.
  virtual PitTime Now() = 0;
  // The program has nothing to do until wakeAt (or until input arrives): show
  // the picture if it changed, deliver input, and sleep. May return early.
  virtual void ReleaseTimeSlice(Pc& pc, PitTime wakeAt) = 0;
  // A poll that is part of work: take input that is already there, never sleep.
  virtual void PollInput(Pc&) {}
  virtual void WriteError(std::string_view utf8) = 0;
};

struct PcConfig {
  AdapterCode Adapter = AdapterCode::Vga;
  uint32_t FreeMemory = 573440;  // 560 KB of conventional memory free for the heap
  DateTime Clock;
};
constexpr uint32_t MaxFreeMemory = Address::ConventionalEnd - Address::HeapStart;

// Thrown to end the program (Halt, and a host that wants to stop); the shell's
// runner catches it and runs the shutdown handlers.
struct ProgramHalt {};
struct HostQuitRequest {};

// Code that runs at an interrupt vector: our BIOS or a handler of the program.
using InterruptRoutineFn = void (*)(Pc& pc, void* context);

struct PortAccess {
  uint16_t Port;
  uint8_t Value;
  bool Write;
};

// A record of port accesses, for tests that compare whole sequences.
struct PortLog {
  static constexpr int Capacity = 8192;
  PortAccess Entries[Capacity];
  int Count = 0;
};

struct Pc {
  Pc(HostLink& host, const PcConfig& config);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  HostLink& Host;
  PcConfig Config;
  Memory Mem;
  VideoAdapter Video;
  KeyboardController Keyboard;
  PcSpeaker Speaker;
  DosHeap Heap;
  ExitChain Exit;
  TextConsole Console;
  PortLog* Ports = nullptr;  // tests: where port accesses are written down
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
  bool ExitRunning = false;   // the shutdown chain runs; host stop requests wait
  bool QuitRequested = false; // the host wants the program to end
  uint32_t EndOfInterrupts = 0;
};

// Far address of our BIOS keyboard interrupt routine.
constexpr FarPtr BiosKeyboardRoutine{0xF000, 0xE987};

// Ports, logged for tests when enabled.
void OutPort(Pc& pc, uint16_t port, uint8_t value);
uint8_t InPort(Pc& pc, uint16_t port);

// Software interrupts 10h (video), 16h (keyboard), 21h (DOS).
void Intr(Pc& pc, uint8_t number, Registers& regs);

// Gives a routine of the program a far address that can go into a vector.
FarPtr RegisterInterruptRoutine(Pc& pc, InterruptRoutineFn fn, void* context);
FarPtr GetInterruptVector(const Pc& pc, uint8_t number);

// Interrupts happen here: the timer tick count follows the clock and waiting
// keyboard bytes reach the routine at vector 9.
void ServiceInterrupts(Pc& pc);
// Where the program waits: hand the time slice to the host until wakeAt, at
// the latest until the next timer tick, then let interrupts happen.
void ReleaseTimeSlice(Pc& pc, PitTime wakeAt = PitNever);
PitTime NextTickTime(Pc& pc);
PitTime Now(Pc& pc);

// The runtime: the graphics library's adapter detection, the heap, program end.
AdapterCode DetectGraph(const Pc& pc);
[[noreturn]] void Halt(Pc& pc);
void AddExitHandler(Pc& pc, ExitHandlerFn fn, void* context);
void RunExitChain(Pc& pc);

uint32_t TickCountAt(const Pc& pc, PitTime now);
