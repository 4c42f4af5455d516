// The text console: windows, wrap and scroll, colours, numbers and keys.
#include <gtest/gtest.h>

#include "support/platform_machine.h"

namespace {

// Runs the console's window, colour, number and key routines on an emulated PC and checks what
// they leave in screen memory, the cursor, the attribute, the key queue or the clock. SetUp
// selects mode 3 before each test body, on a machine of its own. The helpers count cells from 0,
// whereas console calls count from 1, so window column 11, row 3 is cell (10, 2).
class ConsoleTest : public testing::Test {
 protected:
  PlatformMachine m;
  Pc& pc = m.pc();
  void SetUp() override { SetTextMode(pc, 3); }
  uint8_t Char(int col, int row) { return pc.Mem.Byte(Address::TextScreen + row * 160 + col * 2); }
  uint8_t Attr(int col, int row) { return pc.Mem.Byte(Address::TextScreen + row * 160 + col * 2 + 1); }
  std::string Text(int col, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += char(Char(col + i, row));
    return s;
  }
};

TEST_F(ConsoleTest, WindowCoordinatesAreRelativeAndWrap) {
  SetWindow(pc, 11, 3, 15, 5);
  TextColor(pc, 14);
  WriteText(pc, "abcdefg");
  EXPECT_EQ(Text(10, 2, 5), "abcde");
  EXPECT_EQ(Text(10, 3, 2), "fg");
  EXPECT_EQ(Attr(10, 2), 0x0E);
  // Seven characters in a five-column window leave two on the second line, so the cursor stands at
  // column 3, row 2 of the window.
  EXPECT_EQ(WhereX(pc), 3);
  EXPECT_EQ(WhereY(pc), 2);
}

TEST_F(ConsoleTest, WritingPastTheBottomScrollsOnlyTheWindow) {
  pc.Mem.SetByte(Address::TextScreen, 'X');  // outside the window
  SetWindow(pc, 2, 1, 10, 2);
  WriteLine(pc, "one");
  WriteLine(pc, "two");
  WriteText(pc, "three");
  EXPECT_EQ(Text(1, 0, 3), "two");
  EXPECT_EQ(Text(1, 1, 5), "three");
  EXPECT_EQ(Char(0, 0), 'X');
}

TEST_F(ConsoleTest, ColoursBlinkFromSixteenAndBackgroundKeepsForeground) {
  TextColor(pc, 129);
  EXPECT_EQ(pc.Console.TextAttr, 0x81);
  // Background 2 adds 20h to 81h and keeps blink bit 7; colour 3, being below 16, then clears it
  // and leaves 23h.
  TextBackground(pc, 2);
  EXPECT_EQ(pc.Console.TextAttr, 0xA1);
  TextColor(pc, 3);
  EXPECT_EQ(pc.Console.TextAttr, 0x23);
}

TEST_F(ConsoleTest, NumbersAreRightAlignedInTheirField) {
  GotoXY(pc, 1, 1);
  WriteNumber(pc, 42, 5);
  // Six digits overflow a width of 3 and are written in full, so the text is 5 + 6 + 2 = 13 long.
  WriteNumber(pc, 123456, 3);
  WriteNumber(pc, -7, 0);
  EXPECT_EQ(Text(0, 0, 13), "   42123456-7");
}

TEST_F(ConsoleTest, CodePageCharactersComeFromUtf8) {
  GotoXY(pc, 1, 1);
  WriteText(pc, "│┌─·");
  EXPECT_EQ(Char(0, 0), 179);
  EXPECT_EQ(Char(1, 0), 218);
  EXPECT_EQ(Char(2, 0), 196);
  EXPECT_EQ(Char(3, 0), 250);
}

TEST_F(ConsoleTest, ExtendedKeyLeavesItsScanCodePending) {
  m.Tap(0x3B);  // F1
  ASSERT_TRUE(KeyPressed(pc));
  EXPECT_EQ(ReadKey(pc), 0);
  EXPECT_TRUE(KeyPressed(pc));
  EXPECT_EQ(ReadKey(pc), 0x3B);
  EXPECT_FALSE(KeyPressed(pc));
}

TEST_F(ConsoleTest, DelayLetsTheClockRun) {
  const PitTime before = m.Host->Clock;
  Delay(pc, 40);
  EXPECT_GE(m.Host->Clock - before, PitFromMilliseconds(40));
  EXPECT_LT(m.Host->Clock - before, PitFromMilliseconds(41));
}

TEST_F(ConsoleTest, ClearFillsTheWindowWithTheCurrentAttribute) {
  SetWindow(pc, 1, 1, 80, 24);
  TextBackground(pc, 1);
  TextColor(pc, 0);
  ClrScr(pc);
  EXPECT_EQ(Attr(79, 23), 0x10);
  // The window stops at row 24, so the last screen row keeps its mode 3 attribute.
  EXPECT_EQ(Attr(0, 24), 0x07);
  EXPECT_EQ(WhereX(pc), 1);
  EXPECT_EQ(WhereY(pc), 1);
}

}  // namespace
