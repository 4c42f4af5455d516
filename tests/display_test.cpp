// Screen cells, low-res pixels, and the low-res mode with its palette on every adapter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "game/display/low_res.h"
#include "game/display/screen_cells.h"
#include "platform/render.h"
#include "support/game_machine.h"

namespace {

PcConfig ConfigFor(AdapterCode adapter) {
  PcConfig c = TestConfig();
  c.Adapter = adapter;
  return c;
}

// Returns a copy, so that a snapshot taken before a write can be compared with the screen after
// it.
std::vector<uint8_t> ScreenBytes(GameMachine& m) {
  const uint8_t* s = m.pc().Mem.TextScreen();
  return std::vector<uint8_t>(s, s + Address::TextScreenSize);
}

// A row is 160 bytes, two per cell. The character is the low byte of the word and the attribute
// the high byte, so a blank in attribute 0x07 reads as 0x0720.
uint16_t CellWord(GameMachine& m, int column, int row) {
  return m.pc().Mem.Word(Address::TextScreen + uint32_t(160 * row + 2 * column));
}

// ---- Pixels --------------------------------------------------------------

// Cell 37 of row 55 holds a character and two distinct nibbles; a pixel write
// may change exactly one nibble of that one attribute byte.
TEST(LowResPixel, EachXOwnsOneNibbleAndCharactersStay) {
  struct Case {
    uint8_t X;
    uint8_t ExpectedAttribute;
  };
  // Both x values fall in cell 37. The even one owns the low nibble, the foreground, so 0xAC
  // becomes 0xA5; the odd one owns the high nibble, the background, giving 0x5C.
  const Case cases[] = {{74, 0xA5}, {75, 0x5C}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << int(c.X));
    GameMachine m;
    PutCell(m.p(), 37, 55, 221, 0xAC);
    const std::vector<uint8_t> before = ScreenBytes(m);
    PutLowResPixel(m.p(), c.X, 55, 5);
    std::vector<uint8_t> expected = before;
    // Column 37 starts at byte 74 of its row, and its attribute is byte 75. Comparing the whole
    // screen also catches a write to any other cell.
    expected[160 * 55 + 75] = c.ExpectedAttribute;
    EXPECT_EQ(ScreenBytes(m), expected);
    EXPECT_EQ(GetLowResPixel(m.p(), c.X, 55), 5);
    EXPECT_EQ(GetLowResPixel(m.p(), uint8_t(c.X ^ 1), 55), c.X % 2 == 0 ? 0xA : 0xC);
  }
}

TEST(LowResPixel, ColourRangesCombineWithThePixelThere) {
  struct Case {
    uint8_t Under;
    uint8_t Colour;
    uint8_t Result;
  };
  // The low four bits are the colour and the range above them picks the rule: 0 to 15 replaces, 16
  // to 31 XORs, 32 to 47 writes only onto 0, and from 48 a pixel of that same colour becomes 0. So
  // 31 over 9 gives 9 XOR 15 = 6, and 48 over 7 leaves 7.
  const Case cases[] = {
      {3, 5, 5},                          // plain
      {3, 16 + 5, 6},   {6, 16 + 5, 3},   // XOR
      {3, 32 + 5, 3},   {0, 32 + 5, 5},   // onto black only
      {5, 48 + 5, 0},   {3, 48 + 5, 3},   // erase only that colour
      {15, 255, 0},     {14, 255, 14},    // 255 erases colour 15
      {9, 15, 15},      {9, 31, 6},       {0, 47, 15},  {7, 48, 7}, {0, 48, 0},
  };
  for (const Case& c : cases) {
    // Pixels 10 and 11 share cell 5, so each rule is tried on both the low and the high nibble.
    for (uint8_t x : {uint8_t(10), uint8_t(11)}) {
      SCOPED_TRACE(testing::Message() << "colour " << int(c.Colour) << " over " << int(c.Under) << " at x " << int(x));
      GameMachine m;
      PutCell(m.p(), 5, 99, 177, 0x99);  // both nibbles 9; the tested one then gets Under
      // Under is below 16, so this is a plain write whatever the nibble held.
      PutLowResPixel(m.p(), x, 99, c.Under);
      PutLowResPixel(m.p(), x, 99, c.Colour);
      EXPECT_EQ(GetLowResPixel(m.p(), x, 99), c.Result);
      EXPECT_EQ(GetLowResPixel(m.p(), uint8_t(x ^ 1), 99), 9);
      EXPECT_EQ(m.pc().Mem.Byte(Address::TextScreen + 160 * 99 + 10), 177);
    }
  }
}

// ---- Cells ---------------------------------------------------------------

TEST(ScreenCells, FillCellsWritesExactlyItsRectangle) {
  struct Case {
    int16_t Left, Top, Right, Bottom;
    uint8_t Character, Background, Foreground;
    // The expected cell: the character in the low byte, then the foreground in the low nibble and
    // the background in the high nibble of the attribute. Background 6 with foreground 14 gives
    // 0x6E.
    uint16_t Word;
  };
  const Case cases[] = {
      {0, 0, 79, 99, 176, 0, 1, 176 + 256 * 1},    // the whole low-res screen
      {42, 17, 42, 17, 221, 6, 14, 221 + 256 * 0x6E},  // one cell
      {3, 90, 76, 99, 0, 15, 15, 0xFF00},          // bottom band, last row included
      {79, 0, 79, 24, 'A', 1, 0, 'A' + 256 * 0x10},  // last column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rectangle " << c.Left << "," << c.Top << " - " << c.Right << "," << c.Bottom);
    GameMachine m;
    // No case writes 0x5A5A, so a cell that was wrongly written or wrongly skipped shows up.
    std::memset(m.pc().Mem.TextScreen(), 0x5A, Address::TextScreenSize);
    FillCells(m.p(), c.Left, c.Top, c.Right, c.Bottom, c.Character, c.Background, c.Foreground);
    int written = 0;
    // 32768 bytes are 204 full rows and 64 cells of one more, hence 205 rows with a bound on the
    // byte offset in the inner loop.
    for (int row = 0; row < 205; ++row)  // all 32 KB of colour text memory, in rows
      for (int column = 0; column < 80 && 160 * row + 2 * column < int(Address::TextScreenSize); ++column) {
        const bool inside = column >= c.Left && column <= c.Right && row >= c.Top && row <= c.Bottom;
        const uint16_t word = CellWord(m, column, row);
        if (inside) ++written;
        ASSERT_EQ(word, inside ? c.Word : 0x5A5A) << "cell " << column << "," << row;
      }
    // Both edges belong to the rectangle: columns 3 to 76 and rows 90 to 99 are 74 * 10 = 740
    // cells. The count also fails if part of a rectangle lay outside the loops.
    EXPECT_EQ(written, (c.Right - c.Left + 1) * (c.Bottom - c.Top + 1));
  }
}

// Uses the last cell of the 100 row screen, at bytes 15998 and 15999, and compares the whole
// memory so that nothing beyond it may change.
TEST(ScreenCells, PutCellWritesOneWordAtItsCell) {
  GameMachine m;
  const std::vector<uint8_t> before = ScreenBytes(m);
  PutCell(m.p(), 79, 99, 'Q', 0x4E);
  std::vector<uint8_t> expected = before;
  expected[160 * 99 + 158] = 'Q';
  expected[160 * 99 + 159] = 0x4E;
  EXPECT_EQ(ScreenBytes(m), expected);
}

// ---- Entering and leaving low-res mode -------------------------------------

struct PortWrite {
  uint16_t Port;
  uint8_t Value;
  friend bool operator==(const PortWrite&, const PortWrite&) = default;
};

// GoogleTest finds this by its name and uses it to print ports and values in hex when a comparison
// fails.
void PrintTo(const PortWrite& w, std::ostream* os) { *os << std::hex << w.Port << "<-" << int(w.Value); }

// Keeps the writes in the order they were made and leaves out reads. Order matters because a write
// to 0x3D4 selects the register that the next write to 0x3D5 sets.
std::vector<PortWrite> PortWrites(const Pc& pc) {
  std::vector<PortWrite> out;
  for (int i = 0; i < pc.Ports->Count; ++i)
    if (pc.Ports->Entries[i].Write) out.push_back({pc.Ports->Entries[i].Port, pc.Ports->Entries[i].Value});
  return out;
}

// Pairs of CRTC register number and value. Register 6 shows 100 rows and register 9 sets the last
// line of a row to 1, two lines per row, which makes the 200 lines of a CGA picture.
const std::vector<PortWrite> CgaStyleRows = {{0x3D4, 4}, {0x3D5, 127}, {0x3D4, 6}, {0x3D5, 100},
                                             {0x3D4, 7}, {0x3D5, 112}, {0x3D4, 9}, {0x3D5, 1}};

// Puts the CRTC writes between two writes to the mode control port. 0x01 turns the picture off
// while the timing changes and 0x09 turns it on again. Both leave the blink bit clear, so the top
// attribute bit selects a bright background and odd pixels can have all 16 colours.
std::vector<PortWrite> Framed(const std::vector<PortWrite>& inner) {
  std::vector<PortWrite> out = {{0x3D8, 0x01}};
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back({0x3D8, 0x09});
  return out;
}

struct AdapterCase {
  const char* Name;
  AdapterCode Adapter;
  std::vector<PortWrite> Writes;
};

// The lists are compared exactly, order included. Register 9 holds the lines per row less one:
// VGA's 3 gives 4 lines, so 100 rows fill 400 lines; EGA's 2 gives 3 lines, so 100 rows take 300
// of its 350.
std::vector<AdapterCase> AdapterCases() {
  return {
      {"cga", AdapterCode::Cga, Framed(CgaStyleRows)},
      {"mcga", AdapterCode::Mcga, Framed(CgaStyleRows)},
      {"att", AdapterCode::Att400, CgaStyleRows},  // no mode control write: its 400-line rows do not blink
      {"vga", AdapterCode::Vga, Framed({{0x3D4, 9}, {0x3D5, 3}})},
      {"ega", AdapterCode::Ega, {{0x3D4, 9}, {0x3D5, 2}}},
      {"ega64", AdapterCode::Ega64, {{0x3D4, 9}, {0x3D5, 2}}},
  };
}

class LowResMode : public testing::TestWithParam<AdapterCase> {};

TEST_P(LowResMode, EnterProgramsTheAdapterAndClearsTheScreen) {
  const AdapterCase& c = GetParam();
  GameMachine m(ConfigFor(c.Adapter));
  // Filling with a value that is neither zero nor a blank cell shows which bytes were really
  // cleared.
  std::memset(m.pc().Mem.TextScreen(), 0x77, Address::TextScreenSize);
  // Tracing starts only now, so the log holds nothing from building the machine.
  m.TracePorts();
  EnterLowRes(m.p());

  EXPECT_EQ(PortWrites(m.pc()), c.Writes);
  EXPECT_TRUE(m.p().Display.LowResActive);
  EXPECT_EQ(m.p().Display.LowResAdapter, int16_t(c.Adapter));
  EXPECT_EQ(m.pc().Video.Mode, 3);
  EXPECT_FALSE(BlinkEnabled(m.pc().Video));
  EXPECT_TRUE(VideoEnabled(m.pc().Video));
  EXPECT_EQ(m.pc().Mem.Byte(Address::CursorPositions), 0);
  EXPECT_EQ(m.pc().Mem.Byte(Address::CursorPositions + 1), 35);
  // 150 rows of zeros over the mode set's blank cells, and no further.
  const std::vector<uint8_t> screen = ScreenBytes(m);
  // 150 rows of 160 bytes are 24000, more than the 16000 that the 100 visible rows use.
  for (size_t i = 0; i < 24000; ++i) ASSERT_EQ(screen[i], 0) << "byte " << i;
  EXPECT_EQ(screen[24000], ' ');
  EXPECT_EQ(screen[24001], 0x07);
}

TEST_P(LowResMode, EnterAgainRepeatsTheWholeSetUp) {
  const AdapterCase& c = GetParam();
  GameMachine m(ConfigFor(c.Adapter));
  EnterLowRes(m.p());
  // A mark that the second call must wipe: entering while low-res mode is already active is no
  // shortcut, and the port writes are repeated in full.
  PutCell(m.p(), 40, 50, 221, 0x6C);
  m.TracePorts();
  EnterLowRes(m.p());
  EXPECT_EQ(PortWrites(m.pc()), c.Writes);
  EXPECT_EQ(CellWord(m, 40, 50), 0);
  EXPECT_TRUE(m.p().Display.LowResActive);
}

TEST_P(LowResMode, LeaveRestoresTextModeOnceOnly) {
  const AdapterCase& c = GetParam();
  GameMachine m(ConfigFor(c.Adapter));
  // A copy of the adapter before the switch, whose CRTC registers the return to text mode must
  // restore byte for byte.
  const VideoAdapter textMode = m.pc().Video;
  EnterLowRes(m.p());
  LeaveLowRes(m.p());
  EXPECT_FALSE(m.p().Display.LowResActive);
  EXPECT_EQ(m.pc().Video.Mode, 3);
  EXPECT_EQ(m.pc().Console.LastMode, 3);
  EXPECT_EQ(std::memcmp(m.pc().Video.Crtc, textMode.Crtc, sizeof textMode.Crtc), 0);
  EXPECT_TRUE(BlinkEnabled(m.pc().Video));
  // The mode set blanks the screen, which is what makes the marker below a test for a second mode
  // set.
  EXPECT_EQ(CellWord(m, 0, 0), ' ' + 256 * 0x07);

  // A second call finds low-res mode off and sets no mode: the marker stays.
  PutCell(m.p(), 10, 5, 'M', 0x1F);
  LeaveLowRes(m.p());
  EXPECT_EQ(CellWord(m, 10, 5), 'M' + 256 * 0x1F);
}

TEST_P(LowResMode, PaletteGoesToTheAdaptersColourRegisters) {
  const AdapterCase& c = GetParam();
  GameMachine m(ConfigFor(c.Adapter));
  uint8_t before[256][3];
  std::memcpy(before, m.pc().Video.Dac, sizeof before);
  EnterLowRes(m.p());

  // VGA colours pass through the attribute palette registers; MCGA's are the DAC entries.
  static constexpr uint8_t VgaRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  static constexpr uint8_t McgaRegisters[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // Colour 6 is in DAC entry 20 on VGA but in entry 6 on MCGA. The other adapters get no table, so
  // the first loop is skipped and all 256 entries must keep their old values.
  const uint8_t* registers = c.Adapter == AdapterCode::Vga ? VgaRegisters
                             : c.Adapter == AdapterCode::Mcga ? McgaRegisters
                                                              : nullptr;
  bool loaded[256] = {};
  for (int i = 0; registers != nullptr && i < 16; ++i) {
    loaded[registers[i]] = true;
    for (int g = 0; g < 3; ++g)
      EXPECT_EQ(m.pc().Video.Dac[registers[i]][g], LowResPalette[i][g]) << "colour " << i << " gun " << g;
  }
  // Entries outside the table must be untouched, which also catches a palette loaded into the
  // wrong registers.
  for (int r = 0; r < 256; ++r) {
    if (loaded[r]) continue;
    for (int g = 0; g < 3; ++g) EXPECT_EQ(m.pc().Video.Dac[r][g], before[r][g]) << "register " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Adapters, LowResMode, testing::ValuesIn(AdapterCases()),
                         [](const testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.Name); });

TEST(LeaveLowRes, WithoutEnterDoesNothing) {
  GameMachine m;
  // A mode set would blank this cell, so its survival shows that none was made.
  PutCell(m.p(), 0, 0, 'M', 0x1F);
  LeaveLowRes(m.p());
  EXPECT_EQ(CellWord(m, 0, 0), 'M' + 256 * 0x1F);
  EXPECT_FALSE(m.p().Display.LowResActive);
}

// ---- The picture the adapter shows -----------------------------------------

// One low-res pixel, drawn as the views draw it (character 221 in its cell),
// must be the only lit block of the picture, one text row high: 4 dots wide
// in 8-dot cells; on VGA's 9-dot cells the even pixel 4 dots and the odd one
// 5, the ninth dot of the left half block being background.
TEST(LowResPicture, OnePixelShowsAsOneBlockOfItsColour) {
  struct Case {
    AdapterCode Adapter;
    uint8_t X, Y, Colour;
    int PictureHeight, LinesPerRow;
    uint32_t Rgb;
  };
  // DAC guns have six bits and are scaled by 255 / 63 with rounding: 48, 30 and 12 become 194, 121
  // and 49, which is 0xC27931. The cases include both ends of a row and the last row, where an
  // error in width or height would cut the block off.
  const Case cases[] = {
      {AdapterCode::Vga, 51, 40, 6, 400, 4, 0xC27931},    // (48,30,12) through the DAC
      {AdapterCode::Vga, 50, 99, 13, 400, 4, 0x656565},   // (25,25,25), last row
      {AdapterCode::Vga, 0, 0, 9, 400, 4, 0x2D2DFF},      // (11,11,63)
      {AdapterCode::Vga, 159, 0, 9, 400, 4, 0x2D2DFF},    // the picture's last five dots
      {AdapterCode::Mcga, 51, 40, 6, 400, 4, 0xC27931},
      {AdapterCode::Mcga, 159, 99, 12, 400, 4, 0xFF3508},  // (63,13,2)
      {AdapterCode::Ega, 51, 40, 6, 350, 3, 0xAA5500},    // EGA brown, register 20
      {AdapterCode::Ega, 159, 99, 12, 350, 3, 0xFF5555},  // light red, register 60
      {AdapterCode::Ega64, 0, 0, 9, 350, 3, 0x5555FF},
      {AdapterCode::Cga, 51, 40, 6, 200, 2, 0xAA5500},    // RGBI brown
      {AdapterCode::Cga, 100, 99, 14, 200, 2, 0xFFFF55},
      {AdapterCode::Att400, 21, 10, 3, 400, 4, 0x00AAAA},
      {AdapterCode::Att400, 20, 10, 12, 400, 4, 0xFF5555},
  };
  auto picture = std::make_unique<Picture>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter " << int(c.Adapter) << " colour " << int(c.Colour) << " at "
                                    << int(c.X) << "," << int(c.Y));
    GameMachine m(ConfigFor(c.Adapter));
    EnterLowRes(m.p());
    // Attribute 0 makes both halves of the cell black. Character 221 shows the foreground on the
    // left and the background on the right, so the pixel write lights just one half.
    PutCell(m.p(), c.X / 2, c.Y, 221, 0);
    PutLowResPixel(m.p(), c.X, c.Y, c.Colour);
    RenderPicture(m.pc().Video, m.pc().Mem, DisplayPhase{}, *picture);
    const int cellWidth = c.Adapter == AdapterCode::Vga ? 9 : 8;
    ASSERT_EQ(picture->Width, 80 * cellWidth);
    ASSERT_EQ(picture->Height, c.PictureHeight);
    // On VGA, x 51 is the right half of cell 25: it starts at dot 9 * 25 + 4 = 229 and is 5 dots
    // wide. For x 159 the block runs from dot 715 to 719, the picture's right edge.
    const int left = cellWidth * (c.X / 2) + (c.X % 2) * 4, top = c.LinesPerRow * c.Y;
    const int width = c.X % 2 ? cellWidth - 4 : 4;
    int lit = 0;
    for (int y = 0; y < picture->Height; ++y)
      for (int x = 0; x < picture->Width; ++x) {
        const bool inBlock = x >= left && x < left + width && y >= top && y < top + c.LinesPerRow;
        // Rows are MaxWidth pixels apart in the buffer, whatever the width of the picture.
        const uint32_t rgb = picture->Pixels[y * Picture::MaxWidth + x];
        if (rgb != 0) ++lit;
        ASSERT_EQ(rgb, inBlock ? c.Rgb : 0u) << "pixel " << x << "," << y;
      }
    // Catches a block that lies partly outside the picture, which the loops above would not see.
    EXPECT_EQ(lit, width * c.LinesPerRow);
  }
}

}  // namespace
