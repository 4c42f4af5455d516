/*
 * Draws the front screen in one of two layouts chosen by Shell.TitleShift. At 0 the title, credit
 * line and menu box stand near the middle; any other value moves them sideways and adds the
 * statistics of the match record on the right. Cursor positions count from the current window, so
 * each block depends on the SetWindow before it.
 */
#include "game/shell/title_screen.h"

#include "game/state/program.h"
#include "game/state/program_ops.h"

namespace {

constexpr const char* CreditLine = "dig deep, shoot first";  // exactly 21 characters

constexpr const char* MenuBox[] = {
    "┌────────────────────┐",
    "│ <F1>  start game   │",
    "│ <F2>  instructions │",
    "│ <F3>  information  │",
    "│ <F10> exit program │",
    "└────────────────────┘",
};

// MENDED: hits as a whole percentage in 32 bits; 16-bit hits x 100 overflows after 327 hits.
int32_t PercentHit(int16_t hit, int16_t fired) {
  // No shots count as one, so 0 hits give 0 percent instead of a division by zero. The quotient is
  // cut, not rounded: 2 hits of 3 give 66.
  const int32_t shots = fired == 0 ? 1 : fired;
  return int32_t(hit) * 100 / shots;
}

void WriteCounterRow(Program& p, const char* label, const int16_t (&value)[3], int width) {
  Pc& pc = p.pc;
  TextColor(pc, 6);
  WriteText(pc, label);
  // The player number is both the index, with element 0 unused, and the text colour: 1 blue, 2
  // green.
  for (int player = 1; player <= 2; ++player) {
    TextColor(pc, uint8_t(player));
    WriteNumber(pc, value[player], width);
  }
  WriteLine(pc);
}

void DrawStatistics(Program& p) {
  Pc& pc = p.pc;
  const MatchRecord& m = p.Match;
  TextColor(pc, 8);
  for (int row = 1; row <= 25; ++row) {
    GotoXY(pc, 40, row);
    WriteText(pc, "│");
  }
  SetWindow(pc, 43, 6, 79, 20);
  TextColor(pc, 11);
  GotoXY(pc, 14, 1);
  WriteLine(pc, "Statistics");
  WriteLine(pc);
  WriteLine(pc);
  TextColor(pc, m.Wins[1] > m.Wins[2] ? 129 : 1);
  WriteText(pc, "                     BLUE    ");
  TextColor(pc, m.Wins[2] > m.Wins[1] ? 130 : 2);
  WriteLine(pc, "GREEN");
  WriteLine(pc);
  WriteCounterRow(p, "shots fired     ", m.ShotsFired, 9);
  WriteCounterRow(p, "shots hit       ", m.ShotsHit, 9);
  TextColor(pc, 6);
  // One character longer than the other labels, with numbers one narrower: 17 + 8 and 16 + 9 both
  // end at column 25. The percent sign then makes up for the second 8, so both end at 34.
  WriteText(pc, "percent hit      ");
  for (int player = 1; player <= 2; ++player) {
    TextColor(pc, uint8_t(player));
    WriteNumber(pc, PercentHit(m.ShotsHit[player], m.ShotsFired[player]), 8);
    WriteText(pc, "%");
  }
  WriteLine(pc);
  WriteLine(pc);
  WriteCounterRow(p, "meters dug      ", m.MetersDug, 9);
  WriteCounterRow(p, "meters travelled", m.MetersTravelled, 9);
  // With the row's own line end, three in all: the winner line is window row 14.
  WriteLine(pc);
  WriteLine(pc);
  // When both flags agree, no winner is named.
  if (m.Alive[1] != m.Alive[2]) {
    TextColor(pc, 6);
    WriteText(pc, "The winner is ");
    const bool blue = m.Wins[1] > m.Wins[2];
    TextColor(pc, blue ? 1 : 2);
    WriteText(pc, blue ? "BLUE" : "GREEN");
    TextColor(pc, 6);
    WriteLine(pc, ".");
  }
}

}  // namespace

void DrawTitleScreen(Program& p) {
  Pc& pc = p.pc;
  const int s = p.Shell.TitleShift;
  p.Phase = s != 0 ? ProgramPhase::Statistics : ProgramPhase::Menu;
  SetWindow(pc, 1, 1, 80, 24);
  ClearWindow(p);
  TextColor(pc, 12);
  GotoXY(pc, 34 + s, 4);
  WriteText(pc, "DREDMOLE " DREDMOLE_VERSION);  // the build's version, as --version prints it
  TextColor(pc, 4);
  GotoXY(pc, 30 + s, 6);
  WriteText(pc, CreditLine);
  TextColor(pc, 5);
  // The window's left edge places every line of the box, so shifting the window is enough: -20
  // gives columns 9 to 34, clear of the divider at 40.
  SetWindow(pc, 29 + s, 11, 54 + s, 22);
  for (const char* line : MenuBox) WriteLine(pc, line);
  SetWindow(pc, 1, 1, 80, 25);
  if (s != 0) DrawStatistics(p);
  // The panel's window is left behind; the caller expects the whole screen.
  SetWindow(pc, 1, 1, 80, 25);
  HideCursor(p);
}
