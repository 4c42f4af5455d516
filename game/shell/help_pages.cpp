#include "game/shell/help_pages.h"

#include "game/shell/help_texts.h"
#include "game/state/program.h"
#include "game/state/program_ops.h"

namespace {

constexpr uint8_t RuleCharacter = 95;  // "_"
constexpr uint8_t RuleAttribute = 0x08;

template <size_t N>
void WriteLines(Pc& pc, const std::string_view (&lines)[N]) {
  for (const std::string_view line : lines) WriteLine(pc, line);
}

// The first address outside January 1988 to May 1991, the second inside it.
bool UseFirstAddress(Program& p) {
  Registers r;
  r.SetAH(0x2A);
  Intr(p.pc, 0x21, r);
  const uint16_t year = r.CX;
  const uint8_t month = r.DH();
  return year < 1988 || year > 1991 || (year == 1991 && month >= 6);
}

// One key, whole: an extended key's scan code is read too, so it is not left pending.
void WaitForKey(Pc& pc) {
  while (!KeyPressed(pc)) ReleaseTimeSlice(pc);
  if (ReadKey(pc) == 0) ReadKey(pc);
}

// In the window (1, 1)-(80, 23): a line end on its last row scrolls it by one.
void ScrollOffersWindow(Pc& pc) {
  GotoXY(pc, 78, 23);
  WriteLine(pc);
}

void DrawInformationStage1(Program& p) {
  Pc& pc = p.pc;
  SetWindow(pc, 1, 1, 80, 23);
  TextColor(pc, 10);
  GotoXY(pc, 34, 1);
  WriteLine(pc, InformationTitle);
  TextColor(pc, 14);
  WriteLine(pc);
  WriteLines(pc, AboutLines);
  WriteLine(pc);
  WriteLines(pc, CopyingLines);

  TextColor(pc, 11);
  const bool first = UseFirstAddress(p);
  SetWindow(pc, 27, 16, 56, 25);
  WriteLine(pc, ContactName);
  WriteLines(pc, first ? FirstAddress : SecondAddress);

  SetWindow(pc, 1, 1, 80, 25);
  GotoXY(pc, 1, 20);
  TextColor(pc, 14);
  WriteLine(pc, OffersHeading);
  WriteLine(pc);
  TextColor(pc, 15);
  WriteLine(pc, FirstOfferName[0]);
  WriteLine(pc, FirstOfferName[1]);
  TextColor(pc, 14);
  SetWindow(pc, 16, 22, 80, 25);
  WriteLine(pc, FirstOfferText[0]);
  WriteText(pc, FirstOfferText[1]);

  DrawBottomRule(p);
  GotoXY(pc, 38, 4);  // screen column 53 of row 25
  TextColor(pc, 15);
  WriteText(pc, "Press any key to continue.");
  HideCursor(p);
}

// Rows 1-23 scroll up by 12 in all while the rest of the offers is written.
void DrawInformationStage2(Program& p) {
  Pc& pc = p.pc;
  SetWindow(pc, 1, 1, 80, 23);
  ScrollOffersWindow(pc);
  TextColor(pc, 15);
  WriteLine(pc, FirstOfferName[2]);
  TextColor(pc, 10);
  WriteLine(pc, FirstOfferPrice);
  WriteLine(pc);
  WriteLine(pc);
  TextColor(pc, 14);
  SetWindow(pc, 16, 19, 80, 23);
  WriteLine(pc, FirstOfferText[2]);
  WriteLine(pc, FirstOfferText[3]);
  WriteText(pc, FirstOfferText[4]);

  SetWindow(pc, 1, 1, 80, 23);
  TextColor(pc, 15);
  ScrollOffersWindow(pc);
  WriteLines(pc, SecondOfferName);
  TextColor(pc, 10);
  WriteText(pc, SecondOfferPrice);
  for (int i = 0; i < 4; ++i) WriteLine(pc);
  TextColor(pc, 14);
  SetWindow(pc, 16, 17, 80, 23);
  WriteLines(pc, SecondOfferText);

  SetWindow(pc, 1, 1, 80, 23);
  ShowEscPrompt(p);
}

}  // namespace

void DrawBottomRule(Program& p) {
  uint8_t* row = p.pc.Mem.TextScreen() + 23 * 160;
  for (int i = 0; i < 80; ++i) {
    row[2 * i] = RuleCharacter;
    row[2 * i + 1] = RuleAttribute;
  }
}

void ShowEscPrompt(Program& p) {
  DrawBottomRule(p);
  SetWindow(p.pc, 1, 1, 80, 25);
  GotoXY(p.pc, 53, 25);
  TextColor(p.pc, 15);
  WriteText(p.pc, " Press <ESC> for main menu.");
  HideCursor(p);
}

// Writes into the window (1, 1)-(80, 24) that the menu leaves; the last row
// ends on row 24, so nothing scrolls.
void ShowInstructions(Program& p) {
  Pc& pc = p.pc;
  p.Phase = ProgramPhase::Page;
  GotoXY(pc, InstructionsTitleColumn, 1);
  TextColor(pc, 14);
  WriteLine(pc, InstructionsTitle);
  int width = 0;
  for (const HelpPiece& piece : InstructionsBody) {
    TextColor(pc, piece.Colour);
    WriteText(pc, piece.Text);
    width += HelpTextWidth(piece.Text);
    if (!piece.EndsRow) continue;
    if (width < 80) WriteLine(pc);  // a full row has wrapped already
    width = 0;
  }
  ShowEscPrompt(p);
}

void ShowInformation(Program& p) {
  p.Phase = ProgramPhase::Page;
  DrawInformationStage1(p);
  WaitForKey(p.pc);
  DrawInformationStage2(p);
}
