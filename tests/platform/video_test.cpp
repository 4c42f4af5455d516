// The character sets, code page 437 and the adapter registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/memory.h"
#include "platform/video.h"

namespace {

// One glyph of any of the three sets, as rows; those past its height are 0.
using Rows = std::array<uint8_t, 16>;
// A view onto one font table, which it doesn't own: Data points at the glyphs in character order,
// each taking Height bytes, one byte per pixel row. Height may not exceed 16, the size of Rows, or
// the copy in Glyph would run past the array.
struct FontSize {
  int Height;
  const uint8_t* Data;
  // The code is promoted to int before the multiplication, so offsets don't wrap at 8 bits:
  // character 219 at height 14 copies bytes 3066 to 3079. Rows past the height stay 0 from the
  // initialiser, which lets whole Rows be compared.
  Rows Glyph(uint8_t code) const {
    Rows rows{};
    std::copy(Data + code * Height, Data + (code + 1) * Height, rows.begin());
    return rows;
  }
};

// Each height must match its table, since Glyph steps through the flattened array by that number
// alone.
const FontSize AllSizes[] = {{16, &Font8x16[0][0]}, {14, &Font8x14[0][0]}, {8, &Font8x8[0][0]}};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FontSize. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const FontSize& f, std::ostream* os) { *os << "8x" << f.Height; }

class FontTest : public testing::TestWithParam<FontSize> {};

// Programs draw pictures with these, so every pixel must be where it belongs.
TEST_P(FontTest, BlocksAndShadesAreExact) {
  const FontSize f = GetParam();
  // The half blocks must meet without gap or overlap: at height 14 the upper one fills rows 0 to 6
  // and the lower one rows 7 to 13.
  const int half = f.Height / 2;
  for (int r = 0; r < f.Height; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    EXPECT_EQ(f.Glyph(219)[r], 0xFF);
    EXPECT_EQ(f.Glyph(220)[r], r >= half ? 0xFF : 0x00);
    EXPECT_EQ(f.Glyph(223)[r], r < half ? 0xFF : 0x00);
    EXPECT_EQ(f.Glyph(221)[r], 0xF0);
    EXPECT_EQ(f.Glyph(222)[r], 0x0F);
    // The shades alternate by row parity. As the three heights are even, a cell ends on an odd row
    // and the one below starts on an even row, so the pattern runs on across cells. The light
    // shade lights 2 of 8 pixels, the medium 4 and the dark 6.
    EXPECT_EQ(f.Glyph(176)[r], r % 2 == 0 ? 0x88 : 0x22);
    EXPECT_EQ(f.Glyph(177)[r], r % 2 == 0 ? 0xAA : 0x55);
    EXPECT_EQ(f.Glyph(178)[r], r % 2 == 0 ? 0x77 : 0xDD);
  }
}

TEST_P(FontTest, BlankCharactersAreBlankAndNoOtherIs) {
  const FontSize f = GetParam();
  for (int code = 0; code < 256; ++code) {
    const Rows g = f.Glyph(uint8_t(code));
    bool ink = false;
    // This also runs over the padding rows of the smaller sets, which are 0 and so can't add ink.
    for (uint8_t b : g) ink = ink || b != 0;
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(ink, !blank) << "character " << code;
  }
}

// A font that stands in one glyph for two characters (single lines for double
// ones, an arrow for a triangle) or has glyphs in the wrong places shows up as
// two characters that look the same.
TEST_P(FontTest, EveryCharacterLooksDifferent) {
  const FontSize f = GetParam();
  std::set<Rows> seen;
  // The three blank characters (0, 32 and 255) are left out, as they would count as duplicates of
  // each other. The other 253 must differ, and a failure names the later character of a matching
  // pair.
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    EXPECT_TRUE(seen.insert(f.Glyph(uint8_t(code))).second) << "character " << code;
  }
}

// Frames drawn with box characters only join if the lines run through the
// whole cell at one row or column.
TEST_P(FontTest, BoxLinesReachTheCellEdges) {
  const FontSize f = GetParam();
  const Rows horizontal = f.Glyph(0xC4);  // ─
  // Stays -1 if no row of ─ is completely lit. The assertion after the loop then ends the test
  // before middle is used as a row index.
  int middle = -1;
  for (int r = 0; r < f.Height; ++r)
    if (horizontal[r] == 0xFF) middle = r;
  ASSERT_GE(middle, 0);
  for (uint8_t code : {0xB3, 0xBA, 0xC5, 0xD7, 0xB4, 0xC3, 0xB9}) {  // │ ║ ┼ ╫ ┤ ├ ╣: unbroken verticals
    const Rows g = f.Glyph(code);
    // A lit pixel in each row means the vertical has no gap, and equal first and last rows mean
    // that cells stacked on each other join at the same columns.
    for (int r = 0; r < f.Height; ++r) EXPECT_NE(g[r], 0) << "character " << int(code) << " row " << r;
    EXPECT_EQ(g[0], g[f.Height - 1]) << "character " << int(code);
  }
  EXPECT_EQ(f.Glyph(0xC5)[middle], 0xFF);  // ┼ crosses ─ at its row
  EXPECT_EQ(f.Glyph(0xB3)[0], f.Glyph(0xC5)[0]);
  const Rows corner = f.Glyph(0xDA);  // ┌ starts at ─'s row
  for (int r = 0; r < middle; ++r) EXPECT_EQ(corner[r], 0) << "row " << r;
  // The corner leaves its cell at the bottom in the same columns where │ enters the next one.
  EXPECT_EQ(corner[f.Height - 1], f.Glyph(0xB3)[0]);
}

TEST_P(FontTest, LettersAndSymbolsHaveInk) {
  const FontSize f = GetParam();
  const int codes[] = {'A', 'a', 'M', 'g', '0', '9', '@', 0x01, 0x03, 0x10, 0x1E, 0x7F, 0x9E,
                       0xA9, 0xE0, 0xE4, 0xEC, 0xEF, 0xF0, 0xFE, 0xBF, 0xC0, 0xD9, 0xC9, 0xBC};
  for (int code : codes) {
    // Counts lit pixels over the glyph by testing the 8 bits of each row. Four is a low floor that
    // only catches empty or nearly empty glyphs, not wrong shapes.
    int pixels = 0;
    for (uint8_t b : f.Glyph(uint8_t(code)))
      for (int i = 0; i < 8; ++i) pixels += (b >> i) & 1;
    EXPECT_GE(pixels, 4) << "character " << code;
  }
}

// The last argument names each instance, giving Height16, Height14 and Height8. GoogleTest needs
// these names to be unique and made of letters, digits or underscores, so two sets of the same
// height would clash.
INSTANTIATE_TEST_SUITE_P(Sizes, FontTest, testing::ValuesIn(AllSizes),
                         [](const testing::TestParamInfo<FontSize>& info) {
                           return "Height" + std::to_string(info.param.Height);
                         });

TEST(Cp437Test, KnownCharacters) {
  const struct {
    uint8_t Byte;
    char32_t Cp;
  } cases[] = {{0x00, 0x0000}, {0x01, U'☺'}, {0x0F, U'☼'}, {0x10, U'►'}, {0x1F, U'▼'}, {0x20, U' '},
               {0x41, U'A'},   {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xA9, U'⌐'},
               {0xB0, U'░'},   {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xDF, U'▀'},
               {0xE1, U'ß'},   {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, 0x00A0}};
  for (const auto& c : cases) {
    // The casts make both sides plain numbers in a failure message; a uint8_t would be streamed as
    // a character.
    EXPECT_EQ(uint32_t(Cp437ToUnicode[c.Byte]), uint32_t(c.Cp)) << "byte " << int(c.Byte);
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(c.Cp, back)) << "U+" << std::hex << uint32_t(c.Cp);
    EXPECT_EQ(back, c.Byte);
  }
}

// Passing for all 256 bytes also proves that no two bytes share a code point, because the way back
// could return only one of them. The counter is an int because a uint8_t would wrap to 0 and the
// loop would never end.
TEST(Cp437Test, EveryByteComesBack) {
  for (int b = 0; b < 256; ++b) {
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode[b], back)) << "byte " << b;
    EXPECT_EQ(back, b);
  }
}

// Control codes have no byte even where a byte has the same number: byte 0x01 stands for ☺ and
// 0x7F for ⌂. Near lookalikes aren't accepted either: byte 0x10 is ►, a different code point from
// ▶.
TEST(Cp437Test, CodePointsWithoutAByte) {
  for (char32_t cp : {char32_t(0x01), char32_t(0x0A), char32_t(0x1B), char32_t(0x7F), char32_t(0x80), U'€', U'ő',
                      U'▶', char32_t(0xFFFD), char32_t(0x10FFFF)}) {
    uint8_t out = 0x5A;
    EXPECT_FALSE(UnicodeToCp437(cp, out)) << "U+" << std::hex << uint32_t(cp);
  }
}

// Packs the three levels as 0xRRGGBB so expected colours can be written as one number: red 0xAA,
// green 0x55 and blue 0 give 0xAA5500.
uint32_t Rgb(const VideoAdapter& v, uint8_t colour) {
  uint8_t rgb[3];
  ColourOf(v, colour, rgb);
  return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
}

TEST(VideoTest, AdapterTraits) {
  const struct {
    AdapterCode Code;
    uint16_t ScanLines;
    uint8_t Glyph, CellWidth, PerCrtcLine;
    bool CgaStyle, ModeControl, Palette, Dac, Colour, Mono;
  } cases[] = {
      {AdapterCode::Vga, 400, 16, 9, 1, false, false, true, true, true, false},
      {AdapterCode::Ega, 350, 14, 8, 1, false, false, true, false, true, false},
      {AdapterCode::Ega64, 350, 14, 8, 1, false, false, true, false, true, false},
      {AdapterCode::Cga, 200, 8, 8, 1, true, true, false, false, true, false},
      {AdapterCode::Att400, 400, 16, 8, 2, true, true, false, false, true, false},
      {AdapterCode::Mcga, 400, 16, 8, 2, true, true, false, true, true, false},
      {AdapterCode::EgaMono, 350, 14, 9, 1, false, false, true, false, false, true},
      {AdapterCode::Hercules, 350, 14, 9, 1, true, true, false, false, false, true},
      {AdapterCode::Pc3270, 400, 16, 8, 1, false, false, false, false, false, false},
      {AdapterCode::None, 400, 16, 8, 1, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter " << int(c.Code));
    const AdapterTraits t = TraitsOf(c.Code);
    EXPECT_EQ(t.ScanLines, c.ScanLines);
    EXPECT_EQ(t.GlyphHeight, c.Glyph);
    EXPECT_EQ(t.CellWidth, c.CellWidth);
    EXPECT_EQ(t.LinesPerCrtcLine, c.PerCrtcLine);
    EXPECT_EQ(t.CgaStyleCrtc, c.CgaStyle);
    EXPECT_EQ(t.HasModeControl, c.ModeControl);
    EXPECT_EQ(t.HasAttributePalette, c.Palette);
    EXPECT_EQ(t.HasDac, c.Dac);
    EXPECT_EQ(t.ColourText, c.Colour);
    EXPECT_EQ(t.MonoText, c.Mono);
    // Rows of the standard mode fill the picture exactly.
    if (c.Colour || c.Mono) {
      // For example 25 rows of 14 lines make 350, and 25 of 8 make 200. Adapters with neither
      // colour nor mono text skip this check.
      EXPECT_EQ(25 * t.GlyphHeight, t.ScanLines);
    }
  }
}

TEST(VideoTest, ResetGivesModeThreeRegisters) {
  const struct {
    AdapterCode Code;
    uint8_t MaxScanLine, CursorStart, CursorEnd;
  } cases[] = {{AdapterCode::Cga, 7, 6, 7},    {AdapterCode::Att400, 7, 6, 7}, {AdapterCode::Mcga, 7, 6, 7},
               {AdapterCode::Ega, 13, 11, 12}, {AdapterCode::Ega64, 13, 11, 12}, {AdapterCode::Vga, 15, 13, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter " << int(c.Code));
    VideoAdapter v;
    // The registers are spoiled first, so the checks below show that the reset writes them rather
    // than that a new adapter happens to hold these values.
    v.Mode = 4;
    v.Crtc[9] = 1;
    v.ModeControl = 0;
    v.AttributeBlink = false;
    ResetAdapter(v, c.Code);
    EXPECT_EQ(v.Code, c.Code);
    EXPECT_EQ(v.Mode, 3);
    EXPECT_EQ(v.Crtc[9], c.MaxScanLine);
    EXPECT_EQ(v.Crtc[10], c.CursorStart);
    EXPECT_EQ(v.Crtc[11], c.CursorEnd);
    EXPECT_EQ(v.ModeControl, 0x29);
    EXPECT_TRUE(v.AttributeBlink);
    EXPECT_TRUE(BlinkEnabled(v));
    EXPECT_TRUE(VideoEnabled(v));
    // Where one CRTC line covers two picture lines, register 9 counts half the glyph: on Att400 a
    // value of 7 means 8 CRTC lines, times 2 is 16. On Ega 13 means 14, times 1.
    EXPECT_EQ(RowHeightInCrtcLines(v) * TraitsOf(c.Code).LinesPerCrtcLine, TraitsOf(c.Code).GlyphHeight);
    if (TraitsOf(c.Code).CgaStyleCrtc) {
      EXPECT_EQ(v.Crtc[4], 31);
      EXPECT_EQ(v.Crtc[6], 25);
      EXPECT_EQ(v.Crtc[7], 28);
    }
    // Colour 6 maps to 20 and colours 8 to 15 map to 56 to 63. The reset loads these on every
    // adapter listed here, also on those whose colours don't pass through the palette.
    const uint8_t palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(v.PaletteRegisters[i], palette[i]) << "register " << i;
  }
}

TEST(VideoTest, VgaDacHoldsTheSixtyFourEgaColours) {
  VideoAdapter v;
  ResetAdapter(v, AdapterCode::Vga);
  // Bits 0 to 2 of an index add 42 to blue, green and red, and bits 3 to 5 add 21 in the same
  // order. Entry 20 is bits 2 and 4, so red 42 and green 21, which is brown; entry 57 has both
  // blue bits, so blue 63.
  const struct {
    uint8_t Index, R, G, B;
  } cases[] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {6, 42, 42, 0},   {7, 42, 42, 42}, {20, 42, 21, 0},
               {56, 21, 21, 21}, {57, 21, 21, 63}, {62, 63, 63, 21}, {63, 63, 63, 63}, {64, 0, 0, 0},
               {255, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << int(c.Index));
    EXPECT_EQ(v.Dac[c.Index][0], c.R);
    EXPECT_EQ(v.Dac[c.Index][1], c.G);
    EXPECT_EQ(v.Dac[c.Index][2], c.B);
  }
}

TEST(VideoTest, DefaultColoursOnEveryColourAdapter) {
  // The sixteen colours of a colour monitor: brown, not dark yellow.
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (AdapterCode code : {AdapterCode::Vga, AdapterCode::Ega, AdapterCode::Ega64, AdapterCode::Cga,
                           AdapterCode::Att400, AdapterCode::Mcga}) {
    VideoAdapter v;
    ResetAdapter(v, code);
    for (uint8_t c = 0; c < 16; ++c)
      EXPECT_EQ(Rgb(v, c), expected[c]) << "adapter " << int(code) << " colour " << int(c);
  }
}

TEST(VideoTest, ColoursGoThroughTheAdaptersOwnRegisters) {
  VideoAdapter vga;
  ResetAdapter(vga, AdapterCode::Vga);
  vga.Dac[20][0] = 63, vga.Dac[20][1] = 0, vga.Dac[20][2] = 21;
  EXPECT_EQ(Rgb(vga, 6), 0xFF0055u);  // colour 6 -> palette register 20 -> DAC 20
  vga.PaletteRegisters[6] = 0x40 | 1;  // bits above the six of a colour register are not an index
  EXPECT_EQ(Rgb(vga, 6), 0x0000AAu);
  // Worked through: 1 * 255 / 63 is 4.05, giving 0x04; 62 gives 250.95, rounded to 0xFB; 32 gives
  // 129.52, rounded to 0x82.
  vga.Dac[1][0] = 1, vga.Dac[1][1] = 62, vga.Dac[1][2] = 32;
  EXPECT_EQ(Rgb(vga, 6), 0x04FB82u);  // 6-bit levels scaled to 0..255, rounded

  VideoAdapter ega;
  ResetAdapter(ega, AdapterCode::Ega);
  ega.Dac[20][0] = 63;  // no DAC: the fixed 64 colours
  EXPECT_EQ(Rgb(ega, 6), 0xAA5500u);
  ega.PaletteRegisters[6] = 0x24;  // red 2/3 + red 1/3
  EXPECT_EQ(Rgb(ega, 6), 0xFF0000u);
  ega.PaletteRegisters[6] = 0x1A;  // green 2/3 + green 1/3, blue 1/3
  EXPECT_EQ(Rgb(ega, 6), 0x00FF55u);

  VideoAdapter mcga;
  ResetAdapter(mcga, AdapterCode::Mcga);
  mcga.PaletteRegisters[6] = 63;  // no attribute palette: colour i is DAC i
  EXPECT_EQ(Rgb(mcga, 6), 0xAA5500u);
  mcga.Dac[6][0] = 0, mcga.Dac[6][1] = 63, mcga.Dac[6][2] = 0;
  EXPECT_EQ(Rgb(mcga, 6), 0x00FF00u);

  // With neither an attribute palette nor a DAC, both writes below must leave colour 6 at its
  // fixed brown.
  VideoAdapter cga;
  ResetAdapter(cga, AdapterCode::Cga);
  cga.PaletteRegisters[6] = 63;
  cga.Dac[6][0] = 63;
  EXPECT_EQ(Rgb(cga, 6), 0xAA5500u);
}

TEST(VideoTest, CrtcAndModeControlPorts) {
  VideoAdapter v;
  ResetAdapter(v, AdapterCode::Cga);
  // Register access takes two steps: the index port selects a register, and the data port then
  // reads or writes the one selected last. The index must therefore be written first.
  VideoOutPort(v, 0x3D4, 0x29);  // index keeps its low five bits
  EXPECT_EQ(v.CrtcIndex, 9);
  VideoOutPort(v, 0x3D5, 1);
  EXPECT_EQ(v.Crtc[9], 1);
  EXPECT_EQ(VideoInPort(v, 0x3D5), 1);
  VideoOutPort(v, 0x3D4, 6);
  VideoOutPort(v, 0x3D5, 100);
  EXPECT_EQ(v.Crtc[6], 100);
  EXPECT_EQ(v.Crtc[9], 1);
  // Register 9 holds the row height less one, so 1 means two lines; 0xE3 below masks to 3 and
  // means four.
  EXPECT_EQ(RowHeightInCrtcLines(v), 2);
  v.Crtc[9] = 0xE3;  // only the low five bits count
  EXPECT_EQ(RowHeightInCrtcLines(v), 4);

  // Bit 3 turns the picture on and bit 5 turns blinking on. 0x09 has only the first of these, and
  // 0x21 further down only the second.
  VideoOutPort(v, 0x3D8, 0x09);
  EXPECT_EQ(v.ModeControl, 0x09);
  EXPECT_FALSE(BlinkEnabled(v));
  EXPECT_TRUE(VideoEnabled(v));
  VideoOutPort(v, 0x3D8, 0x21);
  EXPECT_TRUE(BlinkEnabled(v));
  EXPECT_FALSE(VideoEnabled(v));

  EXPECT_EQ(VideoInPort(v, 0x3D9), 0xFF);
  EXPECT_EQ(VideoInPort(v, 0x3B5), 0xFF);
  VideoOutPort(v, 0x3B8, 0x00);  // not ours
  EXPECT_EQ(v.ModeControl, 0x21);
}

TEST(VideoTest, ModeControlOnlyCountsWhereTheAdapterHasOne) {
  for (AdapterCode code : {AdapterCode::Vga, AdapterCode::Ega}) {
    VideoAdapter v;
    ResetAdapter(v, code);
    VideoOutPort(v, 0x3D8, 0x00);  // accepted, shows nothing
    EXPECT_EQ(v.ModeControl, 0x00);
    EXPECT_TRUE(VideoEnabled(v));
    EXPECT_TRUE(BlinkEnabled(v));
    // The flag and the port are set to disagree: 0x29 has the blink bit, yet on these adapters
    // AttributeBlink decides.
    v.AttributeBlink = false;
    VideoOutPort(v, 0x3D8, 0x29);
    EXPECT_FALSE(BlinkEnabled(v));
  }
  for (AdapterCode code : {AdapterCode::Cga, AdapterCode::Att400, AdapterCode::Mcga}) {
    VideoAdapter v;
    ResetAdapter(v, code);
    v.AttributeBlink = false;  // the attribute controller is not there
    EXPECT_TRUE(BlinkEnabled(v));
    VideoOutPort(v, 0x3D8, 0x09);
    v.AttributeBlink = true;
    EXPECT_FALSE(BlinkEnabled(v));
  }
}

TEST(VideoTest, TextModeSetClearsTheScreenAndHomesTheCursor) {
  for (AdapterCode code : {AdapterCode::Vga, AdapterCode::Ega, AdapterCode::Cga, AdapterCode::Mcga}) {
    SCOPED_TRACE(testing::Message() << "adapter " << int(code));
    VideoAdapter v;
    Memory m;
    ResetAdapter(v, code);
    // Fills the text screen and 16 bytes on either side with a marker, so both an incomplete clear
    // and one that runs over can be seen.
    for (uint32_t a = Address::TextScreen - 16; a < Address::TextScreen + Address::TextScreenSize + 16; ++a)
      m.SetByte(a, 0xA5);
    // Starts at 7 so that none of the 16 bytes is already the 0 expected after the mode set.
    for (uint32_t i = 0; i < 16; ++i) m.SetByte(Address::CursorPositions + i, uint8_t(7 + i));
    v.Crtc[9] = 3;
    v.ModeControl = 0x09;
    v.AttributeBlink = false;
    v.PaletteRegisters[6] = 6;
    // These DAC writes would show on the VGA as a green of 0xFF in colour 6 and a red of 0x04 in
    // colour 7, unless the mode set reloads the DAC.
    v.Dac[20][1] = 63;
    v.Dac[7][0] = 1;

    SetVideoMode(v, m, 3);
    EXPECT_EQ(v.Mode, 3);
    uint32_t wrong = 0;
    // Each cell is a little-endian word: a space (0x20) in the low byte and attribute 0x07 in the
    // high one. Wrong cells are counted so that a bad clear gives one failure instead of
    // thousands.
    for (uint32_t i = 0; i < Address::TextScreenSize; i += 2) wrong += m.Word(Address::TextScreen + i) != 0x0720;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(m.Byte(Address::TextScreen - 1), 0xA5);  // nothing outside the 32 KB
    EXPECT_EQ(m.Byte(Address::TextScreen + Address::TextScreenSize), 0xA5);
    EXPECT_EQ(m.Byte(Address::VideoMode), 3);
    EXPECT_EQ(m.Word(Address::VideoColumns), 80);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(m.Byte(Address::CursorPositions + i), 0) << i;
    EXPECT_EQ(m.Word(Address::CursorShape), 0x0607);
    EXPECT_EQ(v.Crtc[9], TraitsOf(code).GlyphHeight / TraitsOf(code).LinesPerCrtcLine - 1);
    EXPECT_EQ(v.ModeControl, 0x29);
    EXPECT_TRUE(BlinkEnabled(v));
    EXPECT_EQ(v.PaletteRegisters[6], 20);
    uint8_t rgb[3];
    ColourOf(v, 6, rgb);
    EXPECT_EQ(rgb[1], 0x55);
    ColourOf(v, 7, rgb);
    EXPECT_EQ(rgb[0], 0xAA);
  }
}

TEST(VideoTest, GraphicsModeFourClearsToZero) {
  for (AdapterCode code : {AdapterCode::Vga, AdapterCode::Cga}) {
    VideoAdapter v;
    Memory m;
    ResetAdapter(v, code);
    SetVideoMode(v, m, 3);
    // 80 columns by 25 rows of 2 bytes take 4000 bytes, so this cell lies just past the visible
    // text. Clearing only the visible page would leave it behind.
    m.SetWord(Address::TextScreen + 4000, 0x1E41);
    SetVideoMode(v, m, 4);
    EXPECT_EQ(v.Mode, 4);
    EXPECT_EQ(m.Byte(Address::VideoMode), 4);
    EXPECT_EQ(v.Crtc[9] & 31, 1);
    uint32_t nonzero = 0;
    for (uint32_t i = 0; i < Address::TextScreenSize; ++i) nonzero += m.Byte(Address::TextScreen + i) != 0;
    EXPECT_EQ(nonzero, 0u);
    SetVideoMode(v, m, 3);
    EXPECT_EQ(v.Mode, 3);
    EXPECT_EQ(m.Word(Address::TextScreen), 0x0720);
  }
}

TEST(VideoTest, UnknownModesChangeNothing) {
  VideoAdapter v;
  Memory m;
  ResetAdapter(v, AdapterCode::Vga);
  SetVideoMode(v, m, 3);
  // This cell and the changed register 9 are markers. A mode set that treated an unknown number as
  // mode 3 would write 0x0720 and 15 over them, although the mode itself would still read 3.
  m.SetWord(Address::TextScreen, 0x1E41);
  v.Crtc[9] = 3;
  for (uint8_t mode : {7, 0x0D, 0x13}) {
    SetVideoMode(v, m, mode);
    EXPECT_EQ(v.Mode, 3);
    EXPECT_EQ(v.Crtc[9], 3);
    EXPECT_EQ(m.Word(Address::TextScreen), 0x1E41);
    EXPECT_EQ(m.Byte(Address::VideoMode), 3);
  }
}

}  // namespace
