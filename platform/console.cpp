/*
 * A DOS text console that writes straight into the emulated screen memory, inside a window and
 * with a current colour attribute. Written text passes through PutCharacter, which takes the
 * cursor from BIOS memory, fills the cell, scrolls when needed and sets the cursor by interrupt
 * 10h; the position is therefore not stored in TextConsole. Window edges are kept from 0 and
 * inclusive, while callers count from 1. InitConsole sets the window and colours that the rest
 * relies on.
 */
#include "platform/console.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/pc.h"
#include "platform/utf8.h"

namespace {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

uint8_t CursorColumn(Pc& pc) { return pc.Mem.Byte(Address::CursorPositions); }
uint8_t CursorRow(Pc& pc) { return pc.Mem.Byte(Address::CursorPositions + 1); }

void SetCursor(Pc& pc, int column, int row) {
  Registers r;
  r.SetAH(0x02);
  r.SetBH(0);
  r.SetDH(uint8_t(row));
  r.SetDL(uint8_t(column));
  Intr(pc, 0x10, r);
}

// In the screen memory of the mode in force, as a DOS console library writes.
uint8_t* Cell(Pc& pc, int column, int row) {
  return pc.Mem.At(ScreenAddress(pc.Video) + CellOffset(uint32_t(row), uint32_t(column)));
}

// Rows are copied from the top down, so a row is read before it is overwritten. The freed bottom
// row takes the current colours.
void ScrollWindowUp(Pc& pc) {
  TextConsole& c = pc.Console;
  for (int row = c.WindowTop; row < c.WindowBottom; ++row)
    for (int col = c.WindowLeft; col <= c.WindowRight; ++col) {
      uint8_t* to = Cell(pc, col, row);
      const uint8_t* from = Cell(pc, col, row + 1);
      to[0] = from[0];
      to[1] = from[1];
    }
  for (int col = c.WindowLeft; col <= c.WindowRight; ++col) {
    uint8_t* cell = Cell(pc, col, c.WindowBottom);
    cell[0] = ' ';
    cell[1] = c.TextAttr;
  }
}

// MENDED: where no display shows text at all (3270, none), everything
// written also goes to the host's error stream, so that the user still
// learns what the program says (the diagnostic, the refusal).
void Mirror(Pc& pc, uint8_t character) {
  const AdapterTraits t = TraitsOf(pc.Video.Code);
  const bool shown = t.ColourText || t.MonoText;
  // Lines end in CR and LF; dropping the CR leaves one newline in the stream.
  if ((shown && !pc.Console.MirrorToErrorStream) || character == '\r') return;
  char buf[4];
  const char32_t cp = character == '\n' ? U'\n' : character == 0 ? U' ' : Cp437ToUnicode[character];
  pc.Host.WriteError(std::string_view(buf, EncodeUtf8(cp, buf)));
}

// One character at the hardware cursor, with the control characters the console obeys.
void PutCharacter(Pc& pc, uint8_t character) {
  TextConsole& c = pc.Console;
  int col = CursorColumn(pc);
  int row = CursorRow(pc);
  Mirror(pc, character);
  switch (character) {
    case '\a':
      return;
    case '\b':
      // Moves only, without erasing, and stops at the window's left edge.
      if (col > c.WindowLeft) --col;
      break;
    case '\n':
      ++row;
      break;
    case '\r':
      col = c.WindowLeft;
      break;
    default: {
      uint8_t* cell = Cell(pc, col, row);
      cell[0] = character;
      cell[1] = c.TextAttr;
      // Wraps as soon as the last column is filled, so a character in the bottom right corner
      // scrolls the window at once.
      if (++col > c.WindowRight) {
        col = c.WindowLeft;
        ++row;
      }
      break;
    }
  }
  if (row > c.WindowBottom) {
    ScrollWindowUp(pc);
    row = c.WindowBottom;
  }
  SetCursor(pc, col, row);
}

}  // namespace

void InitConsole(Pc& pc) {
  TextConsole& c = pc.Console;
  Registers r;
  r.SetAH(0x08);
  Intr(pc, 0x10, r);
  // Function 08h returns the attribute under the cursor in AH, so the console takes on the colours
  // already on the screen.
  c.NormAttr = r.AH();
  c.TextAttr = c.NormAttr;
  r.SetAH(0x0F);
  Intr(pc, 0x10, r);
  c.LastMode = r.AL();
  c.WindowLeft = 0;
  c.WindowTop = 0;
  c.WindowRight = ScreenColumns - 1;
  c.WindowBottom = ScreenRows - 1;
}

void SetWindow(Pc& pc, int left, int top, int right, int bottom) {
  // A window that does not fit the screen is ignored.
  if (left < 1 || top < 1 || right > ScreenColumns || bottom > ScreenRows || left > right || top > bottom) return;
  TextConsole& c = pc.Console;
  c.WindowLeft = uint8_t(left - 1);
  c.WindowTop = uint8_t(top - 1);
  c.WindowRight = uint8_t(right - 1);
  c.WindowBottom = uint8_t(bottom - 1);
  GotoXY(pc, 1, 1);
}

void GotoXY(Pc& pc, int column, int row) {
  const TextConsole& c = pc.Console;
  const int x = c.WindowLeft + column - 1;
  const int y = c.WindowTop + row - 1;
  // A position outside the window leaves the cursor where it was.
  if (column < 1 || row < 1 || x > c.WindowRight || y > c.WindowBottom) return;
  SetCursor(pc, x, y);
}

int WhereX(Pc& pc) { return CursorColumn(pc) - pc.Console.WindowLeft + 1; }
int WhereY(Pc& pc) { return CursorRow(pc) - pc.Console.WindowTop + 1; }

void TextColor(Pc& pc, uint8_t colour) {
  uint8_t& a = pc.Console.TextAttr;
  // Bits 0 to 3 are the text colour, 4 to 6 the background, which is kept, and 7 is blink. Colour
  // 20 on background 1 gives 10h + 04h + 80h = 94h.
  a = uint8_t((a & 0x70) | (colour & 0x0F) | (colour >= 16 ? 0x80 : 0));
}

void TextBackground(Pc& pc, uint8_t colour) {
  uint8_t& a = pc.Console.TextAttr;
  // Keeps text colour and blink: 07h with background 1 becomes 17h.
  a = uint8_t((a & 0x8F) | ((colour & 0x07) << 4));
}

void ClrScr(Pc& pc) {
  const TextConsole& c = pc.Console;
  for (int row = c.WindowTop; row <= c.WindowBottom; ++row)
    for (int col = c.WindowLeft; col <= c.WindowRight; ++col) {
      uint8_t* cell = Cell(pc, col, row);
      cell[0] = ' ';
      cell[1] = c.TextAttr;
    }
  SetCursor(pc, c.WindowLeft, c.WindowTop);
}

void WriteCodePage(Pc& pc, uint8_t character) { PutCharacter(pc, character); }

void WriteText(Pc& pc, std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, pos);
    // Stays a question mark when the conversion does not fill in a byte.
    uint8_t byte = '?';
    UnicodeToCp437(cp, byte);
    PutCharacter(pc, byte);
  }
}

void WriteLine(Pc& pc, std::string_view utf8) {
  WriteText(pc, utf8);
  PutCharacter(pc, '\r');
  PutCharacter(pc, '\n');
}

void WriteNumber(Pc& pc, int32_t value, int width) {
  char digits[16];
  // Pads on the left: -42 in width 5 gets two spaces. A number wider than the width is written
  // whole.
  const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
  for (int i = length; i < width; ++i) PutCharacter(pc, ' ');
  for (int i = 0; i < length; ++i) PutCharacter(pc, uint8_t(digits[i]));
}

void SetTextMode(Pc& pc, uint16_t mode) {
  Registers r;
  r.SetAH(0x00);
  r.SetAL(uint8_t(mode));
  Intr(pc, 0x10, r);
  TextConsole& c = pc.Console;
  c.LastMode = mode;
  c.WindowLeft = 0;
  c.WindowTop = 0;
  c.WindowRight = ScreenColumns - 1;
  c.WindowBottom = ScreenRows - 1;
  // Goes back to the colours found by InitConsole, not those last chosen.
  c.TextAttr = c.NormAttr;
}

namespace {
uint16_t BiosReadKey(Pc& pc) {
  Registers r;
  r.SetAH(0x00);
  Intr(pc, 0x16, r);
  return r.AX;
}
}  // namespace

void ReadLine(Pc& pc) {
  int length = 0;
  for (;;) {
    // The low byte is the character. Keys without one give 0 and fail the test for a space or
    // above, so they are ignored. Only the length is kept, to stop Backspace at the start of the
    // input.
    const uint8_t character = uint8_t(BiosReadKey(pc));
    if (character == '\r') break;
    if (character == '\b') {
      if (length > 0) {
        --length;
        // Back, a space over the character, and back again, since Backspace alone does not erase.
        PutCharacter(pc, '\b');
        PutCharacter(pc, ' ');
        PutCharacter(pc, '\b');
      }
    } else if (character >= ' ' && length < 127) {
      ++length;
      PutCharacter(pc, character);
    }
  }
  PutCharacter(pc, '\r');
  PutCharacter(pc, '\n');
}

bool KeyPressed(Pc& pc) {
  // The second half of a key already read counts as a key waiting.
  if (pc.Console.HasPendingScan) return true;
  Registers r;
  r.SetAH(0x01);
  Intr(pc, 0x16, r);
  return !r.Zero();
}

uint8_t ReadKey(Pc& pc) {
  TextConsole& c = pc.Console;
  if (c.HasPendingScan) {
    c.HasPendingScan = false;
    return c.PendingScan;
  }
  const uint16_t key = BiosReadKey(pc);
  const uint8_t character = uint8_t(key);
  if (character == 0) {
    // A key without a character takes two calls: F1 returns 0 first, then its scan code 3Bh from
    // the pending slot.
    c.HasPendingScan = true;
    c.PendingScan = uint8_t(key >> 8);
  }
  return character;
}

void Delay(Pc& pc, uint32_t milliseconds) {
  // The wait is measured in emulated time.
  const PitTime until = Now(pc) + PitFromMilliseconds(milliseconds);
  while (Now(pc) < until) ReleaseTimeSlice(pc, until);
}
