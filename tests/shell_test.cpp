// The program shell end to end on the headless host: start-up, the menu,
// the title and statistics screen, the fatal ends.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/shell/title_screen.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/png_reader.h"

namespace {

// Script tests run the whole program on a text of key presses and waits, then read its named
// snapshots, exit status and error text. The statistics tests skip the script: they fill in a
// match record and draw the title screen straight into a machine's memory. Scripts that leave
// through the menu append this tail, because F10 there ends the program with status 0.
constexpr const char* Quit = "tap F10\nwait 100 ms\n";

// A counter row as the panel lays it out: the label, then both values right-aligned.
std::string Counter(std::string label, int v1, int v2, int width, const char* suffix = "") {
  // The number must fit in width digits, since the padding length is an unsigned subtraction. The
  // suffix comes after the padded field, so 17 with width 8 and "%" takes nine cells: six spaces,
  // "17" and "%".
  auto field = [&](int v) {
    std::string n = std::to_string(v);
    return std::string(size_t(width) - n.size(), ' ') + n + suffix;
  };
  return label + field(v1) + field(v2);
}

// A row of the screen memory of the mode in force.
std::string ScreenText(Pc& pc, int row) {
  // Returns the raw character bytes, one for each of the 80 cells, so an index into the string is
  // a screen column. Snapshots differ: there a box character takes several bytes, and Slice counts
  // it as one cell.
  std::string s;
  for (int c = 0; c < 80; ++c) s += char(pc.Mem.Byte(ScreenAddress(pc.Video) + CellOffset(uint32_t(row), uint32_t(c))));
  return s;
}

TEST(TitleScreen, BeforeTheFirstMatch) {
  ScriptRun run = RunScript(std::string("wait 200 ms\nsnapshot title\n") + Quit);
  ASSERT_EQ(run.Status, 0);
  // The golden file covers the whole snapshot. The checks after it name single cells, so a failure
  // tells which part of the layout moved.
  const std::string& s = run.Snapshots["title"];
  EXPECT_EQ(CompareGolden("title_before_match.txt", s), "");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 3), 33, 12), "DREDMOLE 2.0");
  EXPECT_EQ(ScriptRun::Attribute(s, 33, 3), 0x0C);
  // Only the length is tested here: 21 cells starting at column 29, each a single byte.
  EXPECT_EQ(Slice(ScriptRun::Row(s, 5), 29, 21).size(), 21u);
  EXPECT_EQ(ScriptRun::Attribute(s, 29, 5), 0x04);
  EXPECT_EQ(Slice(ScriptRun::Row(s, 10), 28, 1), "┌");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 15), 49, 1), "┘");
  EXPECT_EQ(ScriptRun::Attribute(s, 28, 11), 0x05);
  EXPECT_EQ(Slice(ScriptRun::Row(s, 0), 39, 1), " ");  // no divider yet
  // The snapshot opens with one header line giving the mode, the row count and the cursor, ahead
  // of the screen rows.
  EXPECT_EQ(s.substr(0, s.find('\n')), "mode text rows 25 cursor 0 51");
}

TEST(TitleScreen, AfterAMatchShowsTheStatisticsPanel) {
  // F1 starts a match and Esc, held for 200 ms, breaks it off before either side wins. The panel
  // must therefore show a draw.
  ScriptRun run = RunScript(std::string("wait 200 ms\ntap F1\nwait 4000 ms\npress Esc\nwait 200 ms\nrelease Esc\nwait 1000 ms\ntap Space\n") +
                            "wait 1000 ms\nsnapshot after\n" + Quit);
  ASSERT_EQ(run.Status, 0);
  const std::string& s = run.Snapshots["after"];
  // With the statistics beside it, the title block stands 20 columns further left: the name moves
  // from column 33 to 13 and the frame corner from 28 to 8.
  EXPECT_EQ(Slice(ScriptRun::Row(s, 3), 13, 12), "DREDMOLE 2.0");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 10), 8, 1), "┌");
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(Slice(ScriptRun::Row(s, row), 39, 1), "│") << row;
    EXPECT_EQ(ScriptRun::Attribute(s, 39, row), 0x08) << row;
  }
  EXPECT_EQ(Slice(ScriptRun::Row(s, 5), 55, 10), "Statistics");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 8), 63, 4), "BLUE");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 8), 71, 5), "GREEN");
  EXPECT_EQ(ScriptRun::Attribute(s, 63, 8), 0x01);  // a drawn match: no head blinks
  // The 35 cells are 17 for the label and two fields of nine, each with eight for the number and
  // one for the percent sign.
  EXPECT_EQ(Slice(ScriptRun::Row(s, 12), 42, 35), Counter("percent hit      ", 0, 0, 8, "%"));
  EXPECT_EQ(Slice(ScriptRun::Row(s, 18), 42, 13), "             ");  // no winner line
  // The status text moved 20 columns to the left.
  EXPECT_NE(Slice(ScriptRun::Row(s, 24), 11, 17).find("world"), std::string::npos);
}

// One match result and the panel rows it must produce. Rows left out of the list are not checked.
struct StatsCase {
  const char* What;
  MatchRecord Record;
  std::vector<std::pair<int, std::string>> Rows;  // screen row (0-based), columns 42..78
};

class Statistics : public testing::TestWithParam<StatsCase> {};

// Draws without playing a match, so the shift of -20 that makes room for the panel has to be set
// by hand.
TEST_P(Statistics, PanelRows) {
  TestMachine m;
  m.p().Shell.TitleShift = -20;
  m.p().Match = GetParam().Record;
  DrawTitleScreen(m.p());
  for (const auto& [row, text] : GetParam().Rows) {
    // Compares only as many cells as the expected text has, from column 42. A line that should be
    // absent must therefore be listed as spaces.
    std::string shown = ScreenText(m.pc(), row).substr(42, text.size());
    EXPECT_EQ(shown, text) << GetParam().What << " row " << row;
  }
}

// Players are numbered from 1, so index 0 stays untouched. The two distances belong to different
// players, which would expose swapped columns, and 32767 is the largest value an int16_t holds,
// testing the field with five digits.
MatchRecord Record(int16_t w1, int16_t w2, bool a1, bool a2, int16_t fired1, int16_t hit1) {
  MatchRecord r;
  r.Wins[1] = w1;
  r.Wins[2] = w2;
  r.Alive[1] = a1;
  r.Alive[2] = a2;
  r.ShotsFired[1] = fired1;
  r.ShotsHit[1] = hit1;
  r.MetersDug[2] = 32767;
  r.MetersTravelled[1] = 1234;
  return r;
}

// Percentages are cut, not rounded: 7 hits of 40 give 700 / 40 = 17. With 400 hits the product 400
// * 100 = 40000 no longer fits in int16_t, yet 80 must come out. No shots fired must give 0
// instead of a division by zero, and equal wins leave the winner row blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, Statistics,
    testing::Values(
        StatsCase{"blue won 3:1",
                  Record(3, 1, true, false, 40, 7),
                  {{10, Counter("shots fired     ", 40, 0, 9)},
                   {11, Counter("shots hit       ", 7, 0, 9)},
                   {12, Counter("percent hit      ", 17, 0, 8, "%")},
                   {14, Counter("meters dug      ", 0, 32767, 9)},
                   {15, Counter("meters travelled", 1234, 0, 9)},
                   {18, "The winner is BLUE."}}},
        StatsCase{"hundreds of hits need more than 16 bits", Record(0, 3, false, true, 500, 400),
                  {{12, Counter("percent hit      ", 80, 0, 8, "%")}, {18, "The winner is GREEN."}}},
        StatsCase{"ended with Esc at 1:1", Record(1, 1, true, true, 0, 0),
                  {{12, Counter("percent hit      ", 0, 0, 8, "%")}, {18, "                   "}}}));

TEST(TitleScreen, LeaderHeadBlinks) {
  TestMachine m;
  m.p().Shell.TitleShift = -20;
  m.p().Match = Record(3, 1, true, false, 0, 0);
  DrawTitleScreen(m.p());
  // A row is 160 bytes, 80 cells of character then attribute, so row 8, column 63 has its
  // attribute at offset 1280 + 126 + 1 = 1407. Bit 7 is the blink bit: 0x81 is the leader's 0x01
  // blinking, while the other head keeps a steady 0x02.
  EXPECT_EQ(m.pc().Mem.Byte(Address::TextScreen + 8 * 160 + 63 * 2 + 1), 0x81);
  EXPECT_EQ(m.pc().Mem.Byte(Address::TextScreen + 8 * 160 + 71 * 2 + 1), 0x02);
}

TEST(Menu, EscRedrawsTheSameTitle) {
  // The snapshots are compared as whole strings, so the header line and the colours must match as
  // well as the text.
  ScriptRun run = RunScript(std::string("wait 200 ms\nsnapshot a\ntap Esc\nwait 200 ms\nsnapshot b\n") + Quit);
  EXPECT_EQ(run.Snapshots["a"], run.Snapshots["b"]);
}

TEST(Menu, ShiftedAndOtherKeysAreIgnored) {
  // Shift+F1 must not start a match and Ctrl+F10 must not end the program before snapshot b. Both
  // modifiers are released again, so the F10 in the closing tail arrives plain and does end it.
  ScriptRun run = RunScript(
      std::string("wait 200 ms\nsnapshot a\npress LShift\ntap F1\nrelease LShift\npress LCtrl\ntap F10\n"
                  "release LCtrl\ntap A\nwait 200 ms\nsnapshot b\n") + Quit);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Snapshots["a"], run.Snapshots["b"]);
}

TEST(Menu, F10EndsWithTheStartupModeRestoredAndNothingPrinted) {
  // The second script taps F2 first, so leaving has to work after another menu key as well as
  // straight from start-up.
  for (const char* script : {"wait 200 ms\ntap F10\nwait 100 ms\n", "wait 200 ms\ntap F2\nwait 100 ms\ntap F10\nwait 100 ms\n"}) {
    ScriptRun run = RunScript(script);
    EXPECT_EQ(run.Status, 0) << script;
    EXPECT_EQ(run.Errors, "") << script;
    EXPECT_EQ(run.Machine->Video.Mode, 3);
    EXPECT_EQ(ScreenText(*run.Machine, 0), std::string(80, ' '));
  }
}

TEST(Startup, CtrlAltShowsTheDiagnosticAndWaitsForEnter) {
  // Ctrl and Alt are already down when the program starts, which is what calls up the diagnostic.
  // They are released before Enter, so that key arrives without modifiers and the title can
  // follow.
  ScriptRun run = RunScript(
      "press LCtrl\npress LAlt\nwait 100 ms\nsnapshot diag\nrelease LAlt\nrelease LCtrl\ntap Enter\n"
      "wait 200 ms\nsnapshot title\ntap F10\nwait 100 ms\n");
  EXPECT_EQ(run.Status, 0);
  const std::string& d = run.Snapshots["diag"];
  EXPECT_EQ(Slice(ScriptRun::Row(d, 0), 0, 12), "C:\\>DREDMOLE");  // written where DOS left the cursor
  EXPECT_EQ(Slice(ScriptRun::Row(d, 1), 0, 13), "│mem= 573440│");
  EXPECT_EQ(Slice(ScriptRun::Row(d, 2), 0, 13), "│video=  9  │");
  EXPECT_EQ(Slice(ScriptRun::Row(d, 3), 0, 13), "│HIT <ENTER>│");
  EXPECT_EQ(ScriptRun::Attribute(d, 0, 1), 0x04);
  EXPECT_EQ(Slice(ScriptRun::Row(run.Snapshots["title"], 3), 33, 12), "DREDMOLE 2.0");
}

// An adapter the program turns down. Shown is the number printed in the message's "detected="
// field, which for no adapter at all is 254.
struct RefusedCase {
  const char* What;
  AdapterCode Code;
  int Shown;
  uint8_t Mode;  // the text mode it starts and ends in
};

class RefusedAdapter : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAdapter, EndsWithCodeTwoAndItsMessage) {
  PcConfig config = TestConfig();
  config.Adapter = GetParam().Code;
  // The script needs no F10: the program ends by itself with status 2.
  ScriptRun run = RunScript("wait 100 ms\n", config);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Errors, "Error: Your video card cannot be\nused.  DREDMOLE supports most\n"
                        "color cards including CGA, MCGA,\nVGA, and EGA.  [detected=" +
                            std::to_string(GetParam().Shown) + "]\nProgram DREDMOLE aborting...\n");
  // The same lines are on the restored text screen, after "Error: ": at
  // B000h in mode 7 on the monochrome displays.
  EXPECT_EQ(run.Machine->Video.Mode, GetParam().Mode);
  EXPECT_EQ(ScreenText(*run.Machine, 0).substr(0, 32), "Error: Your video card cannot be");
  // The byte after the first character is its attribute. ScreenAddress follows the mode, so the
  // same check serves modes 3 and 7.
  EXPECT_EQ(run.Machine->Mem.Byte(ScreenAddress(run.Machine->Video) + 1), 0x0C);
}

INSTANTIATE_TEST_SUITE_P(Adapters, RefusedAdapter,
                         testing::Values(RefusedCase{"EGA mono", AdapterCode::EgaMono, 5, 7},
                                         RefusedCase{"Hercules", AdapterCode::Hercules, 7, 7},
                                         RefusedCase{"3270", AdapterCode::Pc3270, 10, 3},
                                         RefusedCase{"none", AdapterCode::None, 254, 3}));

// Has no closing F10, because it is run with refused adapters: after Enter the program goes on to
// its error message and ends.
constexpr const char* DiagnosticThenEnter =
    "press LCtrl\npress LAlt\nwait 100 ms\nsnapshot diag\nrelease LAlt\nrelease LCtrl\ntap Enter\nwait 100 ms\n";

// A Hercules card starts in mode 7: the diagnostic is on its screen, in the
// text snapshot and in the 720 x 350 picture, each character lit where it stands.
TEST(Startup, HerculesShowsTheDiagnosticInModeSeven) {
  PcConfig config = TestConfig();
  config.Adapter = AdapterCode::Hercules;
  const std::string dir = testing::TempDir();
  // Passing a directory makes the run also write the snapshot there as diag.png and diag.txt. Both
  // are deleted once the picture has been read into memory.
  ScriptRun run = RunScript(DiagnosticThenEnter, config, dir);
  EXPECT_EQ(run.Status, 2);
  const std::string& d = run.Snapshots["diag"];
  EXPECT_EQ(d.substr(0, 18), "mode text rows 25 ");
  EXPECT_EQ(Slice(ScriptRun::Row(d, 0), 0, 12), "C:\\>DREDMOLE");
  EXPECT_EQ(Slice(ScriptRun::Row(d, 1), 0, 13), "│mem= 573440│");
  EXPECT_EQ(Slice(ScriptRun::Row(d, 2), 0, 13), "│video=  7  │");
  EXPECT_EQ(Slice(ScriptRun::Row(d, 3), 0, 13), "│HIT <ENTER>│");

  Png png;
  ASSERT_TRUE(ReadPng(dir + "/diag.png", png));
  std::remove((dir + "/diag.png").c_str());
  std::remove((dir + "/diag.txt").c_str());
  ASSERT_EQ(png.Width, 720u);
  ASSERT_EQ(png.Height, 350u);
  // Counts the lit dots of one character cell. 720 / 80 columns gives 9 dots across and 350 / 25
  // rows gives 14 down, so column 2, row 1 covers x 18 to 26 and y 14 to 27.
  const auto litDots = [&](int column, int row) {
    int lit = 0;
    for (uint32_t y = uint32_t(row) * 14; y < uint32_t(row + 1) * 14; ++y)
      for (uint32_t x = uint32_t(column) * 9; x < uint32_t(column + 1) * 9; ++x) lit += png.At(x, y) != 0;
    return lit;
  };
  // The box bars are written as plain "|" so that each cell is one byte and a string index equals
  // a column. Only blank or not blank matters here.
  const std::string lines[] = {"C:\\>DREDMOLE", "|mem= 573440|", "|video=  7  |", "|HIT <ENTER>|"};
  int lit = 0;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 80; ++col) {
      // Cells past the end of a line count as blank and must be dark, so stray dots to the right
      // of the text fail too.
      const bool ink = col < int(lines[row].size()) && lines[row][size_t(col)] != ' ';
      EXPECT_EQ(litDots(col, row) > 0, ink) << "column " << col << " row " << row;
      lit += litDots(col, row);
    }
  // The four lines have 45 inked cells, which could pass the cell check with one dot each. More
  // than 300 dots means over six per cell on average, closer to real glyphs.
  EXPECT_GT(lit, 300);
}

// Where no display shows text, what the console writes also goes to stderr.
TEST(Startup, WithoutATextDisplayTheDiagnosticGoesToStderr) {
  PcConfig config = TestConfig();
  config.Adapter = AdapterCode::Pc3270;
  ScriptRun run = RunScript(DiagnosticThenEnter, config);
  EXPECT_EQ(run.Status, 2);
  // The expected text starts with the box, so the command line already on the screen is not
  // repeated, and the error message follows in the order it was written.
  const std::string shown = "│mem= 573440│\n│video= 10  │\n│HIT <ENTER>│\n\nError: ";
  EXPECT_EQ(run.Errors.substr(0, shown.size()), shown);
  EXPECT_NE(run.Errors.find("[detected=10]"), std::string::npos);
  EXPECT_EQ(run.Snapshots["diag"].substr(0, 18), "mode text rows 25 ");  // a text mode, if an unseen one
}

TEST(Startup, ExactlyFiveHundredTwelveBytesFreeIsTooLittle) {
  PcConfig config = TestConfig();
  // 511 * 512 + 512 = 262144 bytes. After 511 rows of 512 bytes exactly 512 remain, which is
  // refused; one byte more leaves 513 and the program starts. The limit is thus "more than 512",
  // not "at least".
  config.FreeMemory = 511 * 512 + 512;  // row 511 finds exactly 512 bytes
  ScriptRun run = RunScript("wait 100 ms\n", config);
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Errors, "Error: Not enough memory.\nDREDMOLE needs about 300K.\nProgram DREDMOLE aborting...\n");
  config.FreeMemory += 1;
  ScriptRun enough = RunScript(std::string("wait 100 ms\n") + Quit, config);
  EXPECT_EQ(enough.Status, 0);
}

TEST(Startup, SupportedAdaptersStart) {
  // Each adapter gets a run of its own, and the title must stand at the same column on all of
  // them. The code is printed on failure to tell which one it was.
  for (AdapterCode code : {AdapterCode::Cga, AdapterCode::Mcga, AdapterCode::Ega, AdapterCode::Ega64,
                           AdapterCode::Att400, AdapterCode::Vga}) {
    PcConfig config = TestConfig();
    config.Adapter = code;
    ScriptRun run = RunScript(std::string("wait 200 ms\nsnapshot t\n") + Quit, config);
    EXPECT_EQ(run.Status, 0) << int(code);
    EXPECT_EQ(Slice(ScriptRun::Row(run.Snapshots["t"], 3), 33, 12), "DREDMOLE 2.0") << int(code);
  }
}

TEST(Startup, TheScriptRunningOutEndsTheProgramNormally) {
  // No key is pressed at all: the end of the script counts as a normal end, not as an error or an
  // endless wait at the menu.
  ScriptRun run = RunScript("wait 200 ms\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Errors, "");
}

}  // namespace
