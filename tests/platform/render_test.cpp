// The picture the adapters make of text screen memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "platform/font.h"
#include "platform/memory.h"
#include "platform/render.h"
#include "platform/video.h"

namespace {

// Renders text screen memory into pictures for a range of emulated adapters and compares pixels
// and colour totals with what the font, attributes and registers call for. Screen bundles one
// adapter, its memory and a reused picture: tests write cells and registers, then call Render,
// which spoils the old picture first. The parameterized suites cover 25-row text and the
// low-resolution mode of short rows; the single tests cover palettes, memory wrapping, blanking,
// monochrome and blink timing. Counting a colour over the whole picture shows that nothing was
// drawn outside the expected cell.
constexpr uint32_t Black = 0x000000, Blue = 0x0000AA, Grey = 0xAAAAAA, Brown = 0xAA5500, LightBlue = 0x5555FF,
                   LightRed = 0xFF5555, Yellow = 0xFFFF55, White = 0xFFFFFF;
constexpr DisplayPhase AllOn{true, true};
constexpr DisplayPhase BlinkOff{false, true};
constexpr DisplayPhase CursorOff{true, false};

struct Screen {
  VideoAdapter V;
  Memory M;
  // Render returns a reference to this one picture, so the next Render overwrites what an earlier
  // reference shows. A test that compares two pictures draws one of them into a Picture of its
  // own.
  std::unique_ptr<Picture> Pic = std::make_unique<Picture>();

  explicit Screen(AdapterCode code) {
    ResetAdapter(V, code);
    SetVideoMode(V, M, 3);
  }
  void Put(int col, int row, uint8_t character, uint8_t attribute) {
    // The mask wraps cells beyond the screen memory back to its start, which needs TextScreenSize
    // to be a power of two.
    const uint32_t at = (uint32_t(row) * 160 + uint32_t(col) * 2) & (Address::TextScreenSize - 1);
    M.SetByte(Address::TextScreen + at, character);
    M.SetByte(Address::TextScreen + at + 1, attribute);
  }
  void Crtc(uint8_t index, uint8_t value) {
    VideoOutPort(V, 0x3D4, index);
    VideoOutPort(V, 0x3D5, value);
  }
  void Cursor(int col, int row) {
    // The renderer takes the cursor's place from the BIOS data in memory, column byte before row
    // byte, and not from the CRTC.
    M.SetByte(Address::CursorPositions, uint8_t(col));
    M.SetByte(Address::CursorPositions + 1, uint8_t(row));
  }
  // Whatever an earlier picture left must not show through.
  const Picture& Render(DisplayPhase phase = AllOn) {
    // A renderer that failed to set the size or left a pixel alone would leave 7 or 123456h
    // behind, which the size checks and colour counts catch.
    Pic->Width = Pic->Height = 7;
    std::fill(std::begin(Pic->Pixels), std::end(Pic->Pixels), 0x123456u);
    RenderPicture(V, M, phase, *Pic);
    return *Pic;
  }
};

uint32_t At(const Picture& p, int x, int y) { return p.Pixels[y * Picture::MaxWidth + x]; }

int CountOf(const Picture& p, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) n += At(p, x, y) == colour;
  return n;
}

bool AllBlack(const Picture& p) { return CountOf(p, Black) == p.Width * p.Height; }

bool SamePicture(const Picture& a, const Picture& b) {
  // Sizes come first since the loops use a's size for both; pixels outside the visible size don't
  // count.
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      if (At(a, x, y) != At(b, x, y)) return false;
  return true;
}

struct AdapterCase {
  AdapterCode Code;
  const char* Name;
  int Height;           // picture lines
  int CellLines;        // scan lines of a mode 3 row
  const uint8_t* Font;  // glyphs of CellLines rows
  int CursorFirst, CursorLast;  // scan lines of the mode 3 cursor within the cell
  int CellWidth;        // dots: 9 on VGA
};

// Height is 25 rows of CellLines: 25 * 16 = 400, 25 * 14 = 350, 25 * 8 = 200.
const AdapterCase ColourAdapters[] = {
    {AdapterCode::Vga, "Vga", 400, 16, &Font8x16[0][0], 13, 14, 9},
    {AdapterCode::Ega, "Ega", 350, 14, &Font8x14[0][0], 11, 12, 8},
    {AdapterCode::Ega64, "Ega64", 350, 14, &Font8x14[0][0], 11, 12, 8},
    {AdapterCode::Cga, "Cga", 200, 8, &Font8x8[0][0], 6, 7, 8},
    {AdapterCode::Mcga, "Mcga", 400, 16, &Font8x16[0][0], 12, 15, 8},
    {AdapterCode::Att400, "Att400", 400, 16, &Font8x16[0][0], 12, 15, 8},
};

// GoogleTest finds this by argument type and prints the adapter's name in failures instead of raw
// bytes.
void PrintTo(const AdapterCase& a, std::ostream* os) { *os << a.Name; }

class TextModeTest : public testing::TestWithParam<AdapterCase> {};

TEST_P(TextModeTest, CharacterInItsCellWithItsColours) {
  const AdapterCase a = GetParam();
  Screen s(a.Code);
  // Attribute 1Eh is background 1, blue, in the high half and foreground 14, yellow, in the low
  // half.
  s.Put(10, 5, 'A', 0x1E);
  const Picture& p = s.Render(CursorOff);
  const int w = a.CellWidth;
  ASSERT_EQ(p.Width, 80 * w);
  ASSERT_EQ(p.Height, a.Height);
  const int top = 5 * a.CellLines;
  int yellow = 0;
  for (int line = 0; line < a.CellLines; ++line) {
    // Glyphs lie one after another, a byte a line with the leftmost dot in bit 7: 'A' begins at 65
    // * 16 = 1040 in a 16-line font.
    const uint8_t bits = a.Font['A' * a.CellLines + line];
    for (int i = 0; i < w; ++i) {
      const bool ink = i < 8 && (bits & (0x80 >> i));  // a letter's ninth dot is background
      yellow += ink;
      ASSERT_EQ(At(p, 10 * w + i, top + line), ink ? Yellow : Blue) << "line " << line << " pixel " << i;
    }
  }
  EXPECT_EQ(CountOf(p, Yellow), yellow);
  EXPECT_EQ(CountOf(p, Blue), w * a.CellLines - yellow);
  EXPECT_EQ(CountOf(p, Black), p.Width * a.Height - w * a.CellLines);
}

TEST_P(TextModeTest, BlinkingForegroundShowsInTheBlinkOnPhaseOnly) {
  const AdapterCase a = GetParam();
  Screen s(a.Code);
  s.Put(0, 24, 0xDB, 0x9E);  // blink, blue background, yellow full block
  EXPECT_EQ(CountOf(s.Render(AllOn), Yellow), a.CellWidth * a.CellLines);
  EXPECT_EQ(At(*s.Pic, 0, a.Height - 1), Yellow);
  const Picture& off = s.Render(BlinkOff);
  EXPECT_EQ(CountOf(off, Yellow), 0);
  EXPECT_EQ(CountOf(off, Blue), a.CellWidth * a.CellLines);
}

TEST_P(TextModeTest, BlinkOffGivesSixteenBackgrounds) {
  const AdapterCase a = GetParam();
  Screen s(a.Code);
  // CGA-style adapters take blink from bit 5 of the mode control port; 09h clears it and keeps 80
  // columns and video enabled. The others hold it in the attribute controller's flag.
  if (TraitsOf(a.Code).CgaStyleCrtc) VideoOutPort(s.V, 0x3D8, 0x09);
  else s.V.AttributeBlink = false;
  s.Put(3, 1, 'A', 0x9E);
  // Without blink, bit 7 raises background 1 to 9, light blue, and both phases must look alike.
  for (DisplayPhase phase : {AllOn, BlinkOff}) {
    const Picture& p = s.Render(phase);
    EXPECT_GT(CountOf(p, Yellow), 0);
    EXPECT_EQ(CountOf(p, Yellow) + CountOf(p, LightBlue), a.CellWidth * a.CellLines);
    EXPECT_EQ(At(p, 3 * a.CellWidth, a.CellLines), LightBlue);  // top left pixel of 'A' is background
  }
}

TEST_P(TextModeTest, CursorLinesInTheForegroundColour) {
  const AdapterCase a = GetParam();
  Screen s(a.Code);
  s.Cursor(3, 2);
  const Picture& p = s.Render();
  const int top = 2 * a.CellLines;
  const int w = a.CellWidth;
  for (int line = 0; line < a.CellLines; ++line) {
    const bool cursor = line >= a.CursorFirst && line <= a.CursorLast;
    for (int x = 3 * w; x < 4 * w; ++x) ASSERT_EQ(At(p, x, top + line), cursor ? Grey : Black) << "line " << line;
  }
  EXPECT_EQ(CountOf(p, Grey), w * (a.CursorLast - a.CursorFirst + 1));
  EXPECT_TRUE(AllBlack(s.Render(CursorOff)));

  s.Put(3, 2, ' ', 0x1E);
  EXPECT_EQ(CountOf(s.Render(), Yellow), w * (a.CursorLast - a.CursorFirst + 1));
}

TEST_P(TextModeTest, CursorWhereTheProgramHidesItIsNotShown) {
  const AdapterCase a = GetParam();
  Screen s(a.Code);
  // Row 24 gets a pattern so that a cursor clamped to the last row would show up against the
  // baseline.
  for (int col = 0; col < 80; ++col) s.Put(col, 24, 0xB1, 0x1E);
  auto hidden = std::make_unique<Picture>();
  RenderPicture(s.V, s.M, CursorOff, *hidden);
  for (int row : {25, 35, 51}) {
    s.Cursor(0, row);
    EXPECT_TRUE(SamePicture(s.Render(), *hidden)) << "row " << row;
  }
  // Column 80 of row 0 has the same memory offset as column 0 of row 1, where no cursor may
  // appear.
  s.Cursor(80, 0);
  EXPECT_TRUE(SamePicture(s.Render(), *hidden));
  s.Cursor(0, 0);
  // The cursor is now on a visible cell, so just the registers can hide it.
  s.V.Crtc[10] = 0x20 | 6;  // cursor off bit
  EXPECT_TRUE(SamePicture(s.Render(), *hidden));
  s.V.Crtc[10] = 9, s.V.Crtc[11] = 8;  // start after end
  EXPECT_TRUE(SamePicture(s.Render(), *hidden));
}

TEST_P(TextModeTest, GraphicsModeIsBlack) {
  const AdapterCase a = GetParam();
  Screen s(a.Code);
  SetVideoMode(s.V, s.M, 4);
  // Nonzero memory shows that black comes from the mode and not from blank cells.
  for (uint32_t i = 0; i < 4000; ++i) s.M.SetByte(Address::TextScreen + i, 0xFF);
  const Picture& p = s.Render();
  EXPECT_EQ(p.Width, 80 * a.CellWidth);
  EXPECT_EQ(p.Height, a.Height);
  EXPECT_TRUE(AllBlack(p));
}

INSTANTIATE_TEST_SUITE_P(Adapters, TextModeTest, testing::ValuesIn(ColourAdapters),
                         [](const testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.Name); });

// The program's pixel screen: rows of max scan line + 1 CRTC lines, blink
// off, each cell a half block in two colours.
struct LowResCase {
  AdapterCode Code;
  const char* Name;
  uint8_t MaxScanLine;
  int Lines;     // scan lines of a row
  int LastRow;   // the last row that shows
  int LastLines;  // its scan lines on screen
  int CellWidth;  // dots
};

// LastRow and LastLines follow from the height: EGA shows 350 / 3 = 116 whole rows, so row 116 is
// cut to 2 lines. Mcga and Att400 draw each CRTC line twice, so a maximum scan line of 1 gives
// rows of 4.
const LowResCase LowResAdapters[] = {
    {AdapterCode::Vga, "Vga", 3, 4, 99, 4, 9},     {AdapterCode::Ega, "Ega", 2, 3, 116, 2, 8},
    {AdapterCode::Cga, "Cga", 1, 2, 99, 2, 8},     {AdapterCode::Mcga, "Mcga", 1, 4, 99, 4, 8},
    {AdapterCode::Att400, "Att400", 1, 4, 99, 4, 8},
};

void PrintTo(const LowResCase& c, std::ostream* os) { *os << c.Name; }

class LowResTest : public testing::TestWithParam<LowResCase> {
 protected:
  void SetUp() override {
    const LowResCase c = GetParam();
    if (TraitsOf(c.Code).CgaStyleCrtc) {
      // Registers 4, 6 and 7 set the frame's total, displayed and sync rows. Without 100 displayed
      // rows, the lower part of the picture would stay black.
      s.Crtc(4, 127);
      s.Crtc(6, 100);
      s.Crtc(7, 112);
      VideoOutPort(s.V, 0x3D8, 0x09);
    } else {
      s.V.AttributeBlink = false;
    }
    s.Crtc(9, c.MaxScanLine);
  }
  // GoogleTest sets the parameter before it builds the fixture, so GetParam works in a member
  // initializer; SetUp then reprograms the adapter.
  Screen s{GetParam().Code};
};

// The left pixel is 4 dots wide; the right one 4, or 5 in a 9-dot cell,
// whose ninth dot is background since the half block is no line graphic.
TEST_P(LowResTest, HalfBlockShowsBothColours) {
  const LowResCase c = GetParam();
  // Character 221 is the left half block: C6h paints it in foreground 6, brown, and leaves
  // background 12, light red, on the right. The blink-off phase shows that bit 7 no longer blinks.
  s.Put(37, 42, 221, 0xC6);
  const Picture& p = s.Render(BlinkOff);
  ASSERT_EQ(p.Width, 80 * c.CellWidth);
  const int top = 42 * c.Lines;
  for (int line = -1; line <= c.Lines; ++line)
    for (int i = 0; i < c.CellWidth; ++i) {
      const bool inside = line >= 0 && line < c.Lines;
      ASSERT_EQ(At(p, 37 * c.CellWidth + i, top + line), !inside ? Black : i < 4 ? Brown : LightRed)
          << "line " << line << " pixel " << i;
    }
  EXPECT_EQ(CountOf(p, Brown), 4 * c.Lines);
  EXPECT_EQ(CountOf(p, LightRed), (c.CellWidth - 4) * c.Lines);
}

TEST_P(LowResTest, RowsFillThePicture) {
  const LowResCase c = GetParam();
  s.Put(79, c.LastRow, 219, 0x0F);
  s.Put(0, c.LastRow + 1, 219, 0x0F);  // beyond the picture
  const Picture& p = s.Render();
  EXPECT_EQ(At(p, p.Width - 1, p.Height - 1), White);
  EXPECT_EQ(At(p, p.Width - 1, c.LastRow * c.Lines), White);
  EXPECT_EQ(CountOf(p, White), c.CellWidth * c.LastLines);
}

TEST_P(LowResTest, CursorDoesNotFitTheLowRows) {
  s.Cursor(0, 51);
  auto hidden = std::make_unique<Picture>();
  RenderPicture(s.V, s.M, CursorOff, *hidden);
  EXPECT_TRUE(SamePicture(s.Render(), *hidden));
}

INSTANTIATE_TEST_SUITE_P(Adapters, LowResTest, testing::ValuesIn(LowResAdapters),
                         [](const testing::TestParamInfo<LowResCase>& info) { return std::string(info.param.Name); });

TEST(RenderTest, VgaColourSixGoesThroughPaletteAndDac) {
  Screen s(AdapterCode::Vga);
  s.V.AttributeBlink = false;
  s.Crtc(9, 3);
  s.Put(5, 7, 221, 0xC6);
  // VGA colour 6 passes through palette register 6 to DAC entry 20, so pure green there changes
  // the left half. The dot at 45, 28 is column 5 * 9, row 7 * 4.
  s.V.Dac[20][0] = 0, s.V.Dac[20][1] = 63, s.V.Dac[20][2] = 0;
  const Picture& p = s.Render();
  EXPECT_EQ(At(p, 45, 28), 0x00FF00u);
  EXPECT_EQ(At(p, 49, 28), LightRed);
  s.V.PaletteRegisters[12] = 1;
  EXPECT_EQ(At(s.Render(), 49, 31), Blue);
}

TEST(RenderTest, EgaColourGoesThroughThePaletteRegisters) {
  Screen s(AdapterCode::Ega);
  s.V.AttributeBlink = false;
  s.Put(5, 7, 221, 0xC6);
  // EGA palette values carry the colour directly in six bits, with no DAC behind them: 3Fh sets
  // each bit and gives white.
  s.V.PaletteRegisters[6] = 0x3F;
  s.V.PaletteRegisters[12] = 0x08;  // blue 1/3
  const Picture& p = s.Render();
  EXPECT_EQ(At(p, 40, 7 * 14), White);
  EXPECT_EQ(At(p, 44, 7 * 14), 0x000055u);
}

TEST(RenderTest, CgaColourSixIsBrown) {
  Screen s(AdapterCode::Cga);
  // Colour 6 is shown as AA5500h, with green halved, whereas its plain bits would give a dark
  // yellow.
  s.Put(0, 0, 219, 0x06);
  s.Put(1, 0, 219, 0x0E);
  const Picture& p = s.Render();
  EXPECT_EQ(At(p, 0, 0), Brown);
  EXPECT_EQ(At(p, 8, 0), Yellow);
}

TEST(RenderTest, RowsBeyondCgaDisplayedRowsAreBlack) {
  Screen s(AdapterCode::Cga);
  s.Crtc(9, 1);
  s.Crtc(6, 50);
  s.Put(0, 49, 219, 0x0F);
  s.Put(0, 50, 219, 0x0F);
  const Picture& p = s.Render();
  EXPECT_EQ(p.Height, 200);
  EXPECT_EQ(At(p, 0, 98), White);
  EXPECT_EQ(At(p, 0, 100), Black);
  EXPECT_EQ(CountOf(p, White), 16);
  EXPECT_EQ(CountOf(p, Black), 640 * 200 - 16);
}

TEST(RenderTest, ScreenMemoryWrapsAtThirtyTwoKilobytes) {
  Screen s(AdapterCode::Vga);
  s.Crtc(9, 0);  // 400 rows of one line: 64000 bytes of cells
  s.M.SetByte(Address::TextScreen + (300 * 160) % 0x8000, 219);
  s.M.SetByte(Address::TextScreen + (300 * 160) % 0x8000 + 1, 0x0F);
  const Picture& p = s.Render();
  EXPECT_EQ(At(p, 0, 300), White);        // row 300 reads from 48000 - 32768
  EXPECT_EQ(At(p, 16 * 9, 95), White);    // which is row 95, column 16
  // One written cell shows in two places, 9 dots of one line each.
  EXPECT_EQ(CountOf(p, White), 18);
}

TEST(RenderTest, EgaRowsReadPastSixteenThousandBytes) {
  Screen s(AdapterCode::Ega);
  s.Crtc(9, 2);
  // Wrapping at CGA's 16384 bytes would read offset 1216 instead and miss this block.
  s.Put(0, 110, 219, 0x0F);  // byte 17600
  const Picture& p = s.Render();
  EXPECT_EQ(At(p, 0, 330), White);
  EXPECT_EQ(At(p, 0, 332), White);
  EXPECT_EQ(CountOf(p, White), 24);
}

TEST(RenderTest, VideoEnableBitBlanksCgaStyleAdaptersOnly) {
  for (AdapterCode code : {AdapterCode::Cga, AdapterCode::Mcga, AdapterCode::Att400}) {
    Screen s(code);
    s.Put(0, 0, 219, 0x0F);
    // 21h is 29h without bit 3, video enable. Memory is kept, so setting the bit again brings the
    // cell back.
    VideoOutPort(s.V, 0x3D8, 0x21);
    const Picture& p = s.Render();
    EXPECT_EQ(p.Height, TraitsOf(code).ScanLines);
    EXPECT_TRUE(AllBlack(p)) << "adapter " << int(code);
    VideoOutPort(s.V, 0x3D8, 0x29);
    EXPECT_EQ(At(s.Render(), 0, 0), White);
  }
  for (AdapterCode code : {AdapterCode::Vga, AdapterCode::Ega}) {
    Screen s(code);
    s.Put(0, 0, 219, 0x0F);
    VideoOutPort(s.V, 0x3D8, 0x21);
    EXPECT_EQ(At(s.Render(), 0, 0), White) << "adapter " << int(code);
  }
}

TEST(RenderTest, AdaptersWithoutATextDisplayShowBlack) {
  for (AdapterCode code : {AdapterCode::Pc3270, AdapterCode::None}) {
    Screen s(code);
    for (int col = 0; col < 80; ++col) s.Put(col, 0, 219, 0x0F);
    const Picture& p = s.Render();
    EXPECT_EQ(p.Width, 640);
    EXPECT_EQ(p.Height, 400);
    EXPECT_TRUE(AllBlack(p)) << "adapter " << int(code);
  }
}

// VGA's ninth dot: line graphics (C0h-DFh) repeat their eighth, every other
// character leaves it background, so box lines join and letters keep apart.
TEST(RenderTest, VgaNinthDotRepeatsTheEighthForLineGraphicsOnly) {
  Screen s(AdapterCode::Vga);
  const struct {
    uint8_t Character;
    bool NinthLit;
  } cases[] = {{0xC4, true}, {0xDB, true}, {0xDF, true}, {0xB3, false}, {0xBF, false}, {0xE0, false}, {0xB2, false}};
  // BFh and E0h lie just outside the range and DFh is its last code, so an end that is off by one
  // shows.
  for (const auto& c : cases) {
    s.Put(0, 0, c.Character, 0x1E);
    const Picture& p = s.Render(CursorOff);
    for (int line = 0; line < 16; ++line) {
      const bool eighth = Font8x16[c.Character][line] & 1;
      EXPECT_EQ(At(p, 7, line), eighth ? Yellow : Blue);
      EXPECT_EQ(At(p, 8, line), c.NinthLit && eighth ? Yellow : Blue) << int(c.Character) << " line " << line;
    }
  }
}

// Mode 7 on the monochrome displays: 720 x 350 from B000h, 9 x 14 cells, the
// monochrome attributes in green.
TEST(RenderTest, MonochromeModeSevenShowsTheMonochromeAttributes) {
  constexpr uint32_t Normal = 0x00AA00, Intense = 0x55FF55;
  for (AdapterCode code : {AdapterCode::Hercules, AdapterCode::EgaMono}) {
    SCOPED_TRACE(testing::Message() << "adapter " << int(code));
    Screen s(code);
    SetVideoMode(s.V, s.M, 3);  // a monochrome BIOS gives mode 7 whatever is asked
    ASSERT_EQ(s.V.Mode, 7);
    ASSERT_EQ(ScreenAddress(s.V), 0xB0000u);
    // Monochrome attributes aren't colours: 01h underlines, 70h reverses, 00h hides, and others,
    // such as 04h, show normal ink on black; bit 3 brightens.
    const struct {
      uint8_t Attribute;
      uint32_t Ink, Paper;
      bool Underline;
    } cases[] = {
        {0x07, Normal, Black, false},  {0x0F, Intense, Black, false}, {0x01, Normal, Black, true},
        {0x09, Intense, Black, true},  {0x70, Black, Normal, false},  {0x00, Black, Black, false},
        {0x04, Normal, Black, false},  {0x1C, Intense, Black, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "attribute " << int(c.Attribute));
      s.M.SetByte(0xB0000 + CellOffset(3, 2), 0xDB);  // full block: ink on all nine dots
      s.M.SetByte(0xB0000 + CellOffset(3, 2) + 1, c.Attribute);
      s.M.SetByte(0xB0000 + CellOffset(3, 3), ' ');
      s.M.SetByte(0xB0000 + CellOffset(3, 3) + 1, c.Attribute);
      const Picture& p = s.Render(CursorOff);
      ASSERT_EQ(p.Width, 720);
      ASSERT_EQ(p.Height, 350);
      for (int line = 0; line < 14; ++line)
        for (int x = 0; x < 9; ++x) {
          ASSERT_EQ(At(p, 18 + x, 42 + line), Font8x14[0xDB][line] ? c.Ink : c.Paper) << line;
          const bool underline = c.Underline && line == 13;
          ASSERT_EQ(At(p, 27 + x, 42 + line), underline ? c.Ink : c.Paper) << line;
        }
    }
    // Blink hides the foreground in the off phase.
    s.M.SetByte(0xB0000 + CellOffset(3, 2) + 1, 0x87);
    EXPECT_EQ(At(s.Render(AllOn), 18, 45), Normal);
    EXPECT_EQ(At(s.Render(BlinkOff), 18, 45), Black);
    // The colour screen memory is not what mode 7 shows.
    s.M.SetByte(Address::TextScreen, 0xDB);
    s.M.SetByte(Address::TextScreen + 1, 0x0F);
    EXPECT_EQ(At(s.Render(), 0, 0), Black);
  }
}

// With the CRTC writes the program makes on the AT&T (no mode control
// write), blinking cells look the same in both blink phases, and bit 7 is
// the background's intensity.
TEST(RenderTest, AttLowResRowsDoNotBlink) {
  Screen s(AdapterCode::Att400);
  s.Put(0, 0, 0xDB, 0x9E);  // blinking yellow in text mode
  EXPECT_FALSE(SamePicture(s.Render(AllOn), *std::make_unique<Picture>()));
  auto on = std::make_unique<Picture>();
  RenderPicture(s.V, s.M, AllOn, *on);
  EXPECT_FALSE(SamePicture(s.Render(BlinkOff), *on));  // mode 3 blinks
  for (auto [index, value] : {std::pair{4, 127}, {6, 100}, {7, 112}, {9, 1}}) s.Crtc(uint8_t(index), uint8_t(value));
  // The attributes run from 80h up and wrap past FFh where column plus row reaches 128, so cells
  // with and without bit 7 are both compared.
  for (int col = 0; col < 80; ++col)
    for (int row = 0; row < 100; ++row) s.Put(col, row, 221, uint8_t(0x80 + col + row));
  RenderPicture(s.V, s.M, AllOn, *on);
  EXPECT_TRUE(SamePicture(s.Render(BlinkOff), *on));
  s.Put(0, 0, 221, 0x9E);
  EXPECT_EQ(At(s.Render(BlinkOff), 0, 0), Yellow);
  EXPECT_EQ(At(s.Render(BlinkOff), 4, 0), LightBlue);
}

TEST(RenderTest, PhasesFollowTheSeventyHertzFrames) {
  const struct {
    uint64_t Ms;
    bool Blink, Cursor;
  } cases[] = {
      {0, true, true},      {114, true, true},    // frame 7
      {115, true, false},   {228, true, false},   // frames 8, 15
      {229, false, true},   {342, false, true},   // frames 16, 23
      {343, false, false},  {457, false, false},  // frames 24, 31
      {458, true, true},                          // frame 32
      {1000, true, true},                         // frame 70 = 2 * 32 + 6
      {1100, true, false},                        // frame 77 = 2 * 32 + 13
  };
  for (const auto& c : cases) {
    // The cases follow Ms * 70 / 1000 rounded down, modulo 32: blink shows in frames 0 to 15, the
    // cursor in the first 8 of each 16. At 1100 ms, frame 77 leaves 13, so blink is on and the
    // cursor off.
    const DisplayPhase p = PhaseAt(c.Ms);
    EXPECT_EQ(p.BlinkOn, c.Blink) << c.Ms << " ms";
    EXPECT_EQ(p.CursorOn, c.Cursor) << c.Ms << " ms";
  }
}

}  // namespace
