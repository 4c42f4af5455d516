#include "platform/pc.h"

#include "platform/bios_keyboard.h"
#include "platform/bios_video.h"
#include "platform/dos_service.h"

#include <algorithm>

namespace {

// DOS and the program image fill the low 64 KB; the program reads those bytes
// as picture noise, so give them varied, repeatable content.
void FillLowMemory(Memory& m) {
  uint32_t x = 0x2F6E2B1u;
  for (uint32_t a = 0x600; a < 0x10000; ++a) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m.SetByte(a, uint8_t(x >> 11));
  }
}

void SetVector(Memory& m, uint8_t number, FarPtr p) {
  m.SetWord(Address::InterruptVectors + 4u * number, p.Offset);
  m.SetWord(Address::InterruptVectors + 4u * number + 2, p.Segment);
}

// What DOS leaves on the screen when it starts the program.
void ShowDosPrompt(const VideoAdapter& v, Memory& m) {
  const char prompt[] = "C:\\>DREDMOLE";
  for (size_t i = 0; prompt[i]; ++i) m.SetByte(ScreenAddress(v) + 2 * i, uint8_t(prompt[i]));
  m.SetByte(Address::CursorPositions, 0);
  m.SetByte(Address::CursorPositions + 1, 1);
}

// The colour and the monochrome display adapters' port ranges.
bool IsVideoPort(uint16_t port) { return (port >= 0x3B0 && port <= 0x3BF) || (port >= 0x3D0 && port <= 0x3DF); }

void RestoreBiosKeyboard(Pc& pc, void*) { SetVector(pc.Mem, 9, BiosKeyboardRoutine); }

void Log(Pc& pc, uint16_t port, uint8_t value, bool write) {
  if (!pc.Ports || pc.Ports->Count >= PortLog::Capacity) return;
  pc.Ports->Entries[pc.Ports->Count++] = PortAccess{port, value, write};
}

struct InterruptScope {
  Pc& pc;
  explicit InterruptScope(Pc& p) : pc(p) { pc.InInterrupt = true; }
  ~InterruptScope() { pc.InInterrupt = false; }
};

void CallRoutine(Pc& pc, FarPtr address) {
  for (int i = 0; i < pc.RoutineCount; ++i) {
    if (pc.Routines[i].Address == address) {
      pc.Routines[i].Fn(pc, pc.Routines[i].Context);
      return;
    }
  }
  // A vector that points nowhere we know acts as a bare IRET.
}

void DeliverKeyboardBytes(Pc& pc) {
  KeyboardController& k = pc.Keyboard;
  InterruptScope scope(pc);
  while (k.LatchFresh || k.QueueCount > 0) {
    if (!k.LatchFresh) LatchNextByte(k);
    const uint16_t before = k.QueueCount;
    CallRoutine(pc, GetInterruptVector(pc, 9));
    // A routine that did not read the byte (and did not let the next one in) would stall the controller.
    if (k.LatchFresh && k.QueueCount == before) k.LatchFresh = false;
  }
}

void AcknowledgeKeyboard(Pc& pc, uint8_t old61, uint8_t new61) {
  // The falling edge of bit 7 clears the keyboard and lets the next byte in.
  if ((old61 & 0x80) && !(new61 & 0x80)) LatchNextByte(pc.Keyboard);
}

}  // namespace

Pc::Pc(HostLink& host, const PcConfig& config) : Host(host) {
  Config = config;
  ResetAdapter(Video, Config.Adapter);
  SetVideoMode(Video, Mem, 3);
  ShowDosPrompt(Video, Mem);
  FillLowMemory(Mem);
  InitHeap(Heap, std::min(Config.FreeMemory, MaxFreeMemory));
  ClockStartTimeOfDay = TimeOfDayPit(Config.Clock);
  ClockStartDays = DaysFromDate(Config.Clock.Year, Config.Clock.Month, Config.Clock.Day);
  Mem.SetWord(Address::KeyboardBufferHead, 0x1E);
  Mem.SetWord(Address::KeyboardBufferTail, 0x1E);
  Mem.SetByte(Address::ShiftFlags, 0x20);  // NumLock on, as most BIOSes start
  Routines[RoutineCount++] = Routine{BiosKeyboardRoutine, &BiosKeyboardInterrupt, nullptr};
  SetVector(Mem, 9, BiosKeyboardRoutine);
  Mem.SetDword(Address::TickCount, TickCountAt(*this, 0));
  AddExitHandler(*this, &RestoreBiosKeyboard, nullptr);
  InitConsole(*this);
}

PitTime Now(Pc& pc) { return pc.Host.Now(); }

uint32_t TickCountAt(const Pc& pc, PitTime now) {
  return uint32_t(((pc.ClockStartTimeOfDay + now) / PitUnitsPerTick) % TicksPerDay);
}

PitTime NextTickTime(Pc& pc) {
  const PitTime absolute = pc.ClockStartTimeOfDay + Now(pc);
  return (absolute / PitUnitsPerTick + 1) * PitUnitsPerTick - pc.ClockStartTimeOfDay;
}

void OutPort(Pc& pc, uint16_t port, uint8_t value) {
  Log(pc, port, value, true);
  switch (port) {
    case 0x20:
      if (value == 0x20) ++pc.EndOfInterrupts;
      break;
    case 0x42:
    case 0x43:
      SpeakerWritePort(pc.Speaker, port, value, Now(pc));
      break;
    case 0x61: {
      const uint8_t old = pc.Speaker.Port61;
      SpeakerWritePort(pc.Speaker, port, value, Now(pc));
      AcknowledgeKeyboard(pc, old, value);
      break;
    }
    default:
      if (IsVideoPort(port)) VideoOutPort(pc.Video, port, value);
      break;
  }
}

uint8_t InPort(Pc& pc, uint16_t port) {
  uint8_t value = 0xFF;
  switch (port) {
    case 0x60: value = ReadKeyboardData(pc.Keyboard); break;
    case 0x61: value = pc.Speaker.Port61; break;
    default:
      if (IsVideoPort(port)) value = VideoInPort(pc.Video, port);
      break;
  }
  Log(pc, port, value, false);
  return value;
}

void Intr(Pc& pc, uint8_t number, Registers& regs) {
  switch (number) {
    case 0x10: BiosVideoService(pc, regs); break;
    case 0x16: BiosKeyboardService(pc, regs); break;
    case 0x21: DosService(pc, regs); break;
    default: break;
  }
}

FarPtr RegisterInterruptRoutine(Pc& pc, InterruptRoutineFn fn, void* context) {
  for (int i = 0; i < pc.RoutineCount; ++i)
    if (pc.Routines[i].Fn == fn && pc.Routines[i].Context == context) return pc.Routines[i].Address;
  if (pc.RoutineCount >= Pc::MaxRoutines) return FarPtr{};
  // Routines of the program live in its code segment.
  const FarPtr address{0x0870, uint16_t(0x0100 + 0x40 * pc.RoutineCount)};
  pc.Routines[pc.RoutineCount++] = Pc::Routine{address, fn, context};
  return address;
}

FarPtr GetInterruptVector(const Pc& pc, uint8_t number) {
  const uint32_t at = Address::InterruptVectors + 4u * number;
  return FarPtr{pc.Mem.Word(at + 2), pc.Mem.Word(at)};
}

void ServiceInterrupts(Pc& pc) {
  if (pc.InInterrupt) return;
  pc.Mem.SetDword(Address::TickCount, TickCountAt(pc, Now(pc)));
  DeliverKeyboardBytes(pc);
  if (pc.QuitRequested && !pc.ExitRunning) throw HostQuitRequest{};
}

void ReleaseTimeSlice(Pc& pc, PitTime wakeAt) {
  // A gate opened without a new count sounds from the moment the program waits.
  SettleSpeaker(pc.Speaker);
  pc.Host.ReleaseTimeSlice(pc, std::min(wakeAt, NextTickTime(pc)));
  ServiceInterrupts(pc);
}

AdapterCode DetectGraph(const Pc& pc) { return pc.Config.Adapter; }

void Halt(Pc&) { throw ProgramHalt{}; }

void AddExitHandler(Pc& pc, ExitHandlerFn fn, void* context) {
  if (pc.Exit.Count >= ExitChain::Capacity) return;
  pc.Exit.Handlers[pc.Exit.Count] = fn;
  pc.Exit.Contexts[pc.Exit.Count] = context;
  ++pc.Exit.Count;
}

void RunExitChain(Pc& pc) {
  pc.ExitRunning = true;
  // Each handler runs once, the most recently registered first.
  while (pc.Exit.Count > 0) {
    --pc.Exit.Count;
    pc.Exit.Handlers[pc.Exit.Count](pc, pc.Exit.Contexts[pc.Exit.Count]);
  }
}
