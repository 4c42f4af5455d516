/*
 * Draws two full-screen interludes of a match, one in plain text mode and one in low-res pixels.
 * The round intro writes its box through the console, then animates by changing attribute bytes
 * directly in screen memory. The closing map enters low-res mode, lays down cells, plots world,
 * bases and banner over them, waits for a key and returns to text mode.
 */
#include "game/display/round_screens.h"

#include "game/display/low_res.h"
#include "game/display/screen_cells.h"
#include "game/state/round_state.h"
#include "game/state/program.h"
#include "game/state/program_ops.h"

namespace {

constexpr uint8_t ColourCycle[6] = {12, 13, 9, 10, 14, 6};

constexpr const char* PressAnyKeyBanner[5] = {
    "***  ***  ***  **  **    **  *  * *   *   *  * *** *   *",
    "*  * *  * *   *   *     *  * ** *  * *    * *  *    * * ",
    "***  ***  **   *   *    **** * **   *     **   **    *  ",
    "*    *  * *     *   *   *  * *  *   *     * *  *     *  ",
    "*    *  * *** **  **    *  * *  *   *     *  * ***   *  ",
};
constexpr int BannerWidth = 56;

// Attribute byte of the cell at column 36, row 9 (1-based): the R of ROUND.
constexpr uint32_t RoundWordAttribute = 1351;

void WriteAt(Pc& pc, int column, int row, const char* text) {
  GotoXY(pc, column, row);
  WriteText(pc, text);
}

// Samples one world pixel in seven each way, so 144 by 73 samples fill pixels 8 to 151 across and
// rows 5 to 77 down.
void DrawMap(Program& p) {
  for (int16_t b = 0; b <= 72; ++b)
    for (int16_t i = 1; i <= 144; ++i) {
      uint8_t c = GetWorldPixel(p.World, int16_t(7 * i), int16_t(7 * b));
      if (c == 9 || c == 10) c = 0;  // walls and hulls give way to the markers
      PutLowResPixel(p, uint8_t(i + 7), uint8_t(b + 5), c);
    }
}

void DrawBaseMarker(Program& p, const Tank& t, uint8_t colour) {
  // Adding 3 before dividing by 7 rounds to the nearest sample: a BaseX of 10 gives 1 and lands on
  // pixel 8, while 11 gives 2 and pixel 9.
  const int16_t cx = int16_t((t.BaseX + 3) / 7 + 7);
  const int16_t cy = int16_t((t.BaseY + 3) / 7 + 5);
  // The marker is a 5 by 5 ring, left open in the middle of its top and bottom edges.
  for (int16_t y = int16_t(cy - 2); y <= cy + 2; ++y) {
    PutLowResPixel(p, uint8_t(cx - 2), uint8_t(y), colour);
    PutLowResPixel(p, uint8_t(cx + 2), uint8_t(y), colour);
  }
  PutLowResPixel(p, uint8_t(cx - 1), uint8_t(cy - 2), colour);
  PutLowResPixel(p, uint8_t(cx - 1), uint8_t(cy + 2), colour);
  PutLowResPixel(p, uint8_t(cx + 1), uint8_t(cy - 2), colour);
  PutLowResPixel(p, uint8_t(cx + 1), uint8_t(cy + 2), colour);
}

void DrawBanner(Program& p) {
  const int left = 80 - BannerWidth / 2 - 1;
  for (int j = 1; j <= 5; ++j)
    for (int k = 1; k <= BannerWidth; ++k) {
      const bool lit = PressAnyKeyBanner[j - 1][k - 1] == '*';
      PutLowResPixel(p, uint8_t(left + k), uint8_t(86 + j), lit ? 14 : 1);
    }
}

}  // namespace

void RoundIntro(Program& p) {
  Pc& pc = p.pc;
  p.Phase = ProgramPhase::RoundIntro;
  SetWindow(pc, 1, 1, 80, 25);
  ClearWindow(p);
  TextColor(pc, 5);
  WriteAt(pc, 34, 8, "┌─────────┐");
  WriteAt(pc, 34, 9, "│ ROUND ");
  WriteNumber(pc, p.Match.RoundNumber);
  WriteText(pc, " │");
  WriteAt(pc, 34, 10, "└─────────┘");
  TextColor(pc, 9);
  WriteAt(pc, 25, 16, "BLUE");
  GotoXY(pc, 27, 18);
  WriteNumber(pc, p.Match.Wins[1]);
  TextColor(pc, 10);
  WriteAt(pc, 50, 16, "GREEN");
  GotoXY(pc, 52, 18);
  WriteNumber(pc, p.Match.Wins[2]);
  HideCursor(p);
  uint8_t* const screen = pc.Mem.TextScreen();
  for (int i = 1; i <= 80; ++i) {
    // Seven cells from the R onwards take neighbouring colours; as i grows, each takes the colour
    // its right neighbour had, so the colours run left.
    for (int j = 0; j <= 6; ++j) screen[RoundWordAttribute + 2 * j] = ColourCycle[(i + j) % 6];
    Delay(pc, 40);
  }
}

void MatchEndMap(Program& p, RoundState& r) {
  Pc& pc = p.pc;
  p.Phase = ProgramPhase::MatchEndMap;
  EnterLowRes(p);
  FillCells(p, 0, 0, 79, 99, 176, 0, 1);
  // Character 221 fills the left half of a cell, so foreground and background show as two pixels.
  // These fills must come before the plotting, which changes attributes and leaves characters
  // alone.
  FillCells(p, 4, 5, 75, 77, 221, 0, 0);
  FillCells(p, 22, 85, 57, 93, 221, 1, 1);
  DrawMap(p);
  DrawBaseMarker(p, r.Tanks[1], 9);
  DrawBaseMarker(p, r.Tanks[2], 10);
  DrawBanner(p);
  // One character only: an extended key leaves its scan code with the console.
  while (!KeyPressed(pc)) ReleaseTimeSlice(pc);
  (void)ReadKey(pc);
  LeaveLowRes(p);
  TextBackground(pc, 0);
  ClrScr(pc);
}
