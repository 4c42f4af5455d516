/*
 * Takes the program from a bare PC to a process exit status. RunProgramWith calls ProgramMain,
 * which sets up the world and sprites, stays in the menu loop and leaves by Halt; the exit chain
 * then runs ExitHandler, which restores the video mode and prints any error. Shell.ErrorCode links
 * these steps: it starts at 1, so an unplanned end counts as an error, and becomes 0 on a normal
 * end or a host quit.
 */
#include "game/shell/startup.h"

#include <exception>
#include <memory>
#include <string>

#include "game/display/adapter.h"
#include "game/round/tank_sprites.h"
#include "game/shell/menu.h"
#include "game/state/program.h"
#include "game/state/program_ops.h"

namespace {

bool SupportedAdapter(uint8_t code) {
  using namespace Adapter;
  for (int16_t supported : {Cga, Mcga, Ega, Ega64, Att400, Vga})
    if (code == supported) return true;
  return false;
}

void ShowStartupDiagnostic(Program& p) {
  Pc& pc = p.pc;
  TextColor(pc, 4);
  WriteText(pc, "│mem=");
  WriteNumber(pc, int32_t(HeapMaxAvail(pc.Heap)), 7);
  WriteLine(pc, "│");
  WriteText(pc, "│video=");
  WriteNumber(pc, p.Shell.AdapterCode, 3);
  WriteLine(pc, "  │");
  WriteLine(pc, "│HIT <ENTER>│");
  ReadLine(pc);
}

void SeedFromTimeOfDay(Program& p) {
  Registers r;
  r.SetAH(0x2C);
  Intr(p.pc, 0x21, r);
  // CX holds hour and minute, DX seconds and hundredths. At 10:30:15.50 they are 0x0A1E and
  // 0x0F32, giving the seed 0x0F320A1E; the fast-changing part lands in the high word.
  SeedRandom(p.Rng, uint32_t(r.CX) | (uint32_t(r.DX) << 16));
}

}  // namespace

void AllocateWorld(Program& p) {
  for (int16_t row = 0; row < WorldHeight; ++row) {
    // More than 512 bytes must be free before each row, so exactly 512 already ends the program
    // with error 3.
    if (HeapMaxAvail(p.pc.Heap) <= 512) HaltWithError(p, 3);
    FarPtr block;
    HeapGetMem(p.pc.Heap, 512, block);
    p.World.RowAddress[row] = block;
    p.World.Row[row] = p.pc.Mem.At(block);
  }
  p.World.Block = p.World.Row[0];
}

void ProgramMain(Program& p) {
  Pc& pc = p.pc;
  p.Shell.ErrorCode = 1;
  AddExitHandler(pc, &ExitHandler, &p);
  pc.Console.CheckBreak = false;
  p.Shell.StartupVideoMode = pc.Console.LastMode;
  p.Shell.AdapterCode = uint8_t(DetectAdapter(p));
  // Both bits must be set, Ctrl (4) and Alt (8); one key alone does not match. This runs before
  // the adapter check, so the diagnostic can also show a code that is about to be refused.
  if ((pc.Mem.Byte(Address::ShiftFlags) & 0x0C) == 0x0C) ShowStartupDiagnostic(p);
  HideCursor(p);
  if (!SupportedAdapter(p.Shell.AdapterCode)) HaltWithError(p, 2);
  TextBackground(pc, 0);
  ClearWindow(p);
  SeedFromTimeOfDay(p);
  BuildTankSprites(p);
  AllocateWorld(p);
  p.Shell.QuitRequested = false;
  p.Shell.TitleShift = 0;
  MenuLoop(p);
  ClearWindow(p);
  p.Shell.ErrorCode = 0;
  Halt(pc);
}

void ExitHandler(Pc& pc, void* program) {
  Program& p = *static_cast<Program*>(program);
  p.Phase = ProgramPhase::Ending;
  SetTextMode(pc, p.Shell.StartupVideoMode);
  // MENDED: the window may close right after this, so the lines also go to stderr.
  pc.Console.MirrorToErrorStream = true;
  const uint8_t code = p.Shell.ErrorCode;
  if (code > 0) {
    TextColor(pc, 12);
    WriteText(pc, "Error: ");
    switch (code) {
      case 2:
        WriteLine(pc, "Your video card cannot be");
        WriteLine(pc, "used.  DREDMOLE supports most");
        WriteLine(pc, "color cards including CGA, MCGA,");
        WriteText(pc, "VGA, and EGA.  [detected=");
        WriteNumber(pc, p.Shell.AdapterCode);
        WriteLine(pc, "]");
        break;
      case 3:
        WriteLine(pc, "Not enough memory.");
        WriteLine(pc, "DREDMOLE needs about 300K.");
        break;
      default:
        WriteLine(pc, "(unexpected error)");
        break;
    }
    TextColor(pc, 4);
    WriteLine(pc, "Program DREDMOLE aborting...");
    TextColor(pc, 7);
  }
  pc.Console.MirrorToErrorStream = false;
}

int RunProgram(Pc& pc) {
  auto program = std::make_unique<Program>(pc);
  return RunProgramWith(*program);
}

int RunProgramWith(Program& p) {
  Pc& pc = p.pc;
  try {
    ProgramMain(p);
  } catch (const ProgramHalt&) {
  } catch (const HostQuitRequest&) {
    // A closed window or a stop signal ends the program as F10 would.
    p.Shell.ErrorCode = 0;
  } catch (const std::exception& e) {
    // ErrorCode is left as it was, normally the 1 set at the start, so ExitHandler reports an
    // unexpected error.
    pc.Host.WriteError(std::string("dredmole: run-time failure: ") + e.what() + "\n");
  }
  // Outside the try block, so the caught endings above all pass through it. The program must still
  // exist here, because ExitHandler holds a pointer to it.
  RunExitChain(pc);
  // MENDED: the exit status is the error code, so scripts see a refused adapter.
  return p.Shell.ErrorCode;
}
