/*
 * Runs the menu while the next world is built in small steps: each pass of the loop makes one
 * GenerateWorld call or, once the world is ready, polls for a key. WorldGenPhase carries the
 * progress, from -2 for a world to begin to -1 for a finished one. Starting a match first
 * completes whatever generation is left, and the next world begins as soon as the match returns.
 */
#include "game/shell/menu.h"

#include "game/round/play_match.h"
#include "game/shell/help_pages.h"
#include "game/state/program.h"
#include "game/state/program_ops.h"
#include "game/shell/title_screen.h"
#include "game/world/world_gen.h"

namespace {

constexpr uint8_t EscChar = 27;

void WriteStatus(Program& p, int column, uint8_t colour, const char* text) {
  SetWindow(p.pc, 1, 1, 80, 25);
  GotoXY(p.pc, column, 25);
  TextColor(p.pc, colour);
  WriteText(p.pc, text);
  HideCursor(p);
}

void StartMatch(Program& p) {
  SetWindow(p.pc, 1, 1, 80, 24);
  ClearWindow(p);
  if (p.Shell.WorldGenPhase > 0) {
    SetWindow(p.pc, 1, 1, 80, 25);
    ClearWindow(p);
    WriteStatus(p, 32, 129, "(creating world)");
  }
  // KEPT: keys that arrive meanwhile only end one call early and are dropped.
  while (p.Shell.WorldGenPhase != -1) GenerateWorld(p);
  PlayMatch(p);
  p.Shell.TitleShift = -20;
  // Comes after the TitleShift change because it redraws the title, and a nonzero shift brings up
  // the statistics.
  StartNewWorld(p);
  p.Shell.WorldReady = false;
}

bool IsMenuKey(KeyPress k) {
  return k.Scan == 0x3B || k.Scan == 0x3C || k.Scan == 0x3D || k.Scan == 0x44 || k.Char == EscChar;
}

void DispatchKey(Program& p, KeyPress k) {
  // Clears the page prompts, which start at column 53, but spares the world status, which ends at
  // column 48 at the latest.
  SetWindow(p.pc, 50, 25, 80, 25);
  ClearWindow(p);
  if (k.Char == EscChar)
    DrawTitleScreen(p);
  else
    ClearMenuArea(p);
  switch (k.Scan) {
    case 0x3C: ShowInstructions(p); break;
    case 0x3D: ShowInformation(p); break;
    case 0x3B: StartMatch(p); break;
    case 0x44: p.Shell.QuitRequested = true; break;
    default: break;
  }
}

}  // namespace

void StartNewWorld(Program& p) {
  DrawTitleScreen(p);
  WriteStatus(p, 32 + p.Shell.TitleShift, 1, "(creating world)");
  p.Shell.WorldReady = false;
  p.Shell.WorldGenPhase = -2;
}

void ClearMenuArea(Program& p) {
  // The statistics divider also occupies column 40 of row 25, which the clearing of rows 1 to 24
  // below does not reach.
  if (p.Shell.TitleShift != 0) {
    SetWindow(p.pc, 1, 1, 80, 25);
    GotoXY(p.pc, 40, 25);
    WriteText(p.pc, " ");
  }
  SetWindow(p.pc, 1, 1, 80, 24);
  ClearWindow(p);
}

void MenuLoop(Program& p) {
  StartNewWorld(p);
  while (!p.Shell.QuitRequested) {
    if (p.Shell.WorldReady) {
      p.Shell.LastKey = PollKey(p);
      // Nothing to do until a key comes: let the host have the time.
      if (p.Shell.LastKey == NoKey) ReleaseTimeSlice(p.pc);
    } else {
      GenerateWorld(p);
    }
    if (p.Shell.WorldGenPhase == -1 && !p.Shell.WorldReady) {
      WriteStatus(p, 32 + p.Shell.TitleShift, 2, "  (world ready)  ");
      p.Shell.WorldReady = true;
    }
    if (IsMenuKey(p.Shell.LastKey)) DispatchKey(p, p.Shell.LastKey);
  }
}
