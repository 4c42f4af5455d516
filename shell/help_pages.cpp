/*
 * Draws a bar across text row 24 and the ESC prompt below it; both pages currently show just this.
 */
#include "shell/help_pages.h"

#include "shell/program.h"
#include "shell/shell_ops.h"

// Stand-ins until the pages are written: just the bottom bar.
void DrawBottomRule(Program& p) {
  uint8_t* row = p.pc.Mem.TextScreen() + 23 * 160;
  for (int i = 0; i < 80; ++i) {
    row[2 * i] = 95;
    row[2 * i + 1] = 0x08;
  }
}

void ShowEscPrompt(Program& p) {
  DrawBottomRule(p);
  SetWindow(p.pc, 1, 1, 80, 25);
  // The 27 characters fill columns 53 to 79, leaving column 80 free.
  GotoXY(p.pc, 53, 25);
  TextColor(p.pc, 15);
  WriteText(p.pc, " Press <ESC> for main menu.");
  HideCursor(p);
}

void ShowInstructions(Program& p) { ShowEscPrompt(p); }
void ShowInformation(Program& p) { ShowEscPrompt(p); }
