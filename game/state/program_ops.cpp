/*
 * Names the program's phases and wraps a few BIOS and text-screen services, all reaching the
 * machine through the Program's PC.
 */
#include "game/state/program_ops.h"

#include "game/state/program.h"

const char* PhaseName(ProgramPhase p) {
  switch (p) {
    case ProgramPhase::Starting: return "start-up";
    case ProgramPhase::Menu: return "menu";
    case ProgramPhase::Statistics: return "statistics";
    case ProgramPhase::Page: return "page";
    case ProgramPhase::MatchSetup: return "match set-up";
    case ProgramPhase::RoundIntro: return "round intro";
    case ProgramPhase::RoundFrame: return "round";
    case ProgramPhase::AfterImage: return "after-image";
    case ProgramPhase::MatchEndMap: return "match-end map";
    case ProgramPhase::Ending: return "ending";
  }
  return "?";
}

KeyPress PollKey(Program& p) {
  Registers r;
  r.SetAH(0x01);
  Intr(p.pc, 0x16, r);
  if (r.Zero()) return NoKey;
  // The first call only peeked, so the key is still waiting; this one removes it. Without it the
  // next poll would report the same key again.
  r.SetAH(0x00);
  Intr(p.pc, 0x16, r);
  return KeyPress{r.AL(), r.AH()};
}

void HideCursor(Program& p) {
  Registers r;
  r.SetAH(0x02);
  r.SetBH(0);
  r.SetDH(51);
  r.SetDL(0);
  Intr(p.pc, 0x10, r);
}

void ClearWindow(Program& p) {
  TextColor(p.pc, 0);
  ClrScr(p.pc);
}

void HaltWithError(Program& p, uint8_t code) {
  // Stored first, since Halt does not return.
  p.Shell.ErrorCode = code;
  Halt(p.pc);
}
