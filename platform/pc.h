#pragma once
#include <cstdint>
#include <string_view>

#include "platform/memory.h"
#include "platform/pc_state.h"
#include "platform/registers.h"
#include "platform/time.h"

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

// Thrown to end the program (Halt, and a host that wants to stop); the shell's
// runner catches it and runs the shutdown handlers.
struct ProgramHalt {};
struct HostQuitRequest {};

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

// The machine: its state (PcState, everything a saved state holds but the
// memory), its memory, and what belongs to the host. A member added here is
// not saved; machine state goes into PcState.
struct Pc : PcState {
  Pc(HostLink& host, const PcConfig& config);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  HostLink& Host;
  Memory Mem;
  PortLog* Ports = nullptr;    // tests: where port accesses are written down
  bool QuitRequested = false;  // the host wants the program to end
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
