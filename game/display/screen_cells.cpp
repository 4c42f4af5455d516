/*
 * Writes the colour text memory in two ways: as whole cells of character and attribute, and as
 * low-res pixels that are half an attribute byte. Pixel writes leave the character alone, so a
 * cell fill has to supply a suitable one first. Nothing is clipped to the visible screen.
 */
#include "game/display/screen_cells.h"

#include "game/state/program.h"

namespace {

constexpr int32_t RowBytes = 160;

// Offsets within the screen segment wrap at 64 KB, as a segment offset does.
uint16_t CellOffset(int16_t column, int16_t row) { return uint16_t(RowBytes * row + 2 * int32_t(column)); }

// Clearing the low bit of x gives the cell's byte offset: x 9, y 2 gives 320 + 8 + 1 = 329.
uint16_t AttributeOffset(uint8_t x, uint8_t y) { return uint16_t(RowBytes * y + (x & 254) + 1); }

// One block store of cell words, character byte first.
void StoreCells(uint8_t* screen, uint16_t offset, uint16_t word, int32_t count) {
  const uint8_t character = uint8_t(word);
  const uint8_t attribute = uint8_t(word >> 8);
  for (int32_t i = 0; i < count; ++i) {
    screen[offset] = character;
    screen[uint16_t(offset + 1)] = attribute;
    offset = uint16_t(offset + 2);
  }
}

}  // namespace

void FillCells(Program& p, int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t character,
               uint8_t background, uint8_t foreground) {
  uint8_t* screen = p.pc.Mem.TextScreen();
  const uint16_t word = uint16_t(character + 256 * uint8_t(16 * background + foreground));
  // Both edges are included; a right edge left of the left one stores nothing.
  const int32_t count = int32_t(right) - left + 1;
  for (int32_t row = top; row <= bottom; ++row) StoreCells(screen, CellOffset(left, int16_t(row)), word, count);
}

void PutCell(Program& p, int16_t column, int16_t row, uint8_t character, uint8_t attribute) {
  StoreCells(p.pc.Mem.TextScreen(), CellOffset(column, row), uint16_t(character + 256 * attribute), 1);
}

uint8_t GetLowResPixel(Program& p, uint8_t x, uint8_t y) {
  const uint8_t attribute = p.pc.Mem.TextScreen()[AttributeOffset(x, y)];
  return (x & 1) ? uint8_t(attribute >> 4) : uint8_t(attribute & 15);
}

void PutLowResPixel(Program& p, uint8_t x, uint8_t y, uint8_t colour) {
  const uint8_t c = colour & 15;
  uint8_t value = c;
  // The ranges are tested from the top down because each test has no upper limit. 50 erases a
  // pixel only if it is colour 2; 21 XORs with 5, turning 3 into 6, and a second time restores 3.
  if (colour >= LowResErase) {
    if (GetLowResPixel(p, x, y) != c) return;
    value = 0;
  } else if (colour >= LowResOntoBlack) {
    if (GetLowResPixel(p, x, y) != 0) return;
  } else if (colour >= LowResXor) {
    value = uint8_t(c ^ GetLowResPixel(p, x, y));
  }
  uint8_t& attribute = p.pc.Mem.TextScreen()[AttributeOffset(x, y)];
  // The neighbouring pixel's nibble is kept: 14 at an odd x turns 4Bh into EBh.
  attribute = (x & 1) ? uint8_t((attribute & 0x0F) | (value << 4)) : uint8_t((attribute & 0xF0) | value);
}
