// The instructions and information pages: layout, colours, the contact
// address by date, the key wait between the information page's stages.
#include <gtest/gtest.h>

#include "game/shell/help_pages.h"
#include "game/shell/help_texts.h"
#include "game/shell/menu.h"
#include "support/golden.h"
#include "support/harness.h"

namespace {

constexpr const char* Quit = "tap F10\nwait 100 ms\n";
constexpr const char* Start = "wait 100 ms\n";

// Text at 1-based (column, row) of a snapshot, and the same attribute in every cell of it.
void ExpectText(const std::string& snap, int column, int row, std::string_view text, uint8_t attribute) {
  const int width = HelpTextWidth(text);
  EXPECT_EQ(Slice(ScriptRun::Row(snap, row - 1), column - 1, width), text) << "row " << row << " column " << column;
  for (int c = column; c < column + width; ++c)
    EXPECT_EQ(ScriptRun::Attribute(snap, c - 1, row - 1), attribute) << "row " << row << " column " << c;
}

void ExpectBlankRow(const std::string& snap, int row) {
  EXPECT_EQ(ScriptRun::Row(snap, row - 1), std::string(80, ' ')) << "row " << row;
}

void ExpectBottomBar(const std::string& snap) {
  ExpectText(snap, 1, 24, std::string(80, '_'), 0x08);
  ExpectText(snap, 53, 25, " Press <ESC> for main menu.", 0x0F);
}

// ---- Instructions ----

TEST(Instructions, PageRowByRow) {
  ScriptRun run = RunScript(std::string(Start) + "tap F2\nwait 100 ms\nsnapshot help\ntap F2\nwait 100 ms\n" +
                            "snapshot again\n" + Quit);
  ASSERT_EQ(run.Status, 0);
  const std::string& s = run.Snapshots["help"];
  EXPECT_EQ(CompareGolden("help_instructions.txt", s), "");
  EXPECT_EQ(s.substr(0, s.find('\n')), "mode text rows 25 cursor 0 51");

  // Nothing scrolled: the title is on row 1, the full rows 4 and 20 are
  // followed at once by their next lines.
  ExpectText(s, 34, 1, "INSTRUCTIONS", 0x0E);
  ExpectText(s, 1, 4, "win three rounds.  A round continues until one tank blows up (from being shot or", 0x03);
  ExpectText(s, 1, 5, "simply running out of energy).", 0x03);
  ExpectText(s, 1, 21, "of energy: moving costs some energy, digging costs more, and shooting costs the", 0x03);
  ExpectText(s, 1, 23, "refuel at either base but can repair their shields only at their own bases.", 0x03);
  for (int row : {2, 6, 11, 17}) ExpectBlankRow(s, row);

  // The coloured heads and the two player names.
  ExpectText(s, 1, 7, "The display:  ", 0x0B);
  ExpectText(s, 15, 7, "Each player", 0x03);
  ExpectText(s, 1, 12, "The controls:  ", 0x0B);
  ExpectText(s, 16, 12, "BLUE", 0x09);
  ExpectText(s, 20, 12, " player:", 0x03);
  ExpectText(s, 56, 12, "GREEN", 0x0A);
  ExpectText(s, 61, 12, " player:", 0x03);
  ExpectText(s, 1, 18, "The game:  ", 0x0B);
  ExpectText(s, 12, 18, "Players", 0x03);
  ExpectText(s, 8, 9, "\"world\")", 0x03);
  for (int row = 12; row <= 15; ++row) ExpectText(s, 40, row, "·", 0x03);

  ExpectBottomBar(s);
  // F2 on the page draws the same page again.
  EXPECT_EQ(run.Snapshots["again"], s);
}

// ---- Information ----

class InformationPage : public testing::Test {
 protected:
  static ScriptRun Run(const std::string& keysAtStage1) {
    return RunScript(std::string(Start) + "tap F3\nwait 100 ms\nsnapshot stage1\n" + keysAtStage1 +
                     "wait 100 ms\nsnapshot final\n" + Quit);
  }
};

TEST_F(InformationPage, StageOneWaitsWithTheFirstOfferBegun) {
  ScriptRun run = Run("tap Space\n");
  ASSERT_EQ(run.Status, 0);
  const std::string& s = run.Snapshots["stage1"];
  EXPECT_EQ(CompareGolden("help_information_stage1.txt", s), "");
  ExpectText(s, 34, 1, "INFORMATION", 0x0A);
  for (int i = 0; i < 7; ++i) ExpectText(s, 1, 3 + i, AboutLines[i], 0x0E);
  for (int i = 0; i < 4; ++i) ExpectText(s, 1, 11 + i, CopyingLines[i], 0x0E);
  ExpectText(s, 27, 16, ContactName, 0x0B);
  ExpectText(s, 1, 20, OffersHeading, 0x0E);
  ExpectText(s, 1, 22, FirstOfferName[0], 0x0F);
  ExpectText(s, 1, 23, FirstOfferName[1], 0x0F);
  ExpectText(s, 16, 22, FirstOfferText[0], 0x0E);
  ExpectText(s, 16, 23, FirstOfferText[1], 0x0E);
  ExpectText(s, 1, 24, std::string(80, '_'), 0x08);
  ExpectText(s, 53, 25, "Press any key to continue.", 0x0F);
}

TEST_F(InformationPage, FinalPictureAfterStageTwo) {
  ScriptRun run = Run("tap Space\n");
  ASSERT_EQ(run.Status, 0);
  const std::string& s = run.Snapshots["final"];
  EXPECT_EQ(CompareGolden("help_information.txt", s), "");
  ExpectText(s, 1, 1, CopyingLines[2], 0x0E);
  ExpectText(s, 1, 2, CopyingLines[3], 0x0E);
  ExpectText(s, 27, 4, ContactName, 0x0B);
  ExpectText(s, 27, 5, FirstAddress[0], 0x0B);
  ExpectText(s, 27, 6, FirstAddress[1], 0x0B);
  ExpectText(s, 1, 8, OffersHeading, 0x0E);
  for (int i = 0; i < 3; ++i) ExpectText(s, 1, 10 + i, FirstOfferName[i], 0x0F);
  ExpectText(s, 1, 13, FirstOfferPrice, 0x0A);
  for (int i = 0; i < 5; ++i) ExpectText(s, 16, 10 + i, FirstOfferText[i], 0x0E);
  for (int i = 0; i < 2; ++i) ExpectText(s, 1, 17 + i, SecondOfferName[i], 0x0F);
  ExpectText(s, 1, 19, SecondOfferPrice, 0x0A);
  for (int i = 0; i < 6; ++i) ExpectText(s, 16, 17 + i, SecondOfferText[i], 0x0E);
  for (int row : {3, 7, 9, 15, 16, 23}) ExpectBlankRow(s, row);
  // Column 15 stays blank between the names and the descriptions.
  for (int row = 10; row <= 22; ++row) EXPECT_EQ(Slice(ScriptRun::Row(s, row - 1), 14, 1), " ") << row;
  ExpectBottomBar(s);
}

// Any key only moves the page on; the menu acts on the next key. An extended
// key is taken whole, so the next visit waits at stage 1 again.
TEST_F(InformationPage, KeyAtStageOneOnlyMovesOn) {
  std::string expectedFinal = Run("tap Space\n").Snapshots["final"];
  ASSERT_FALSE(expectedFinal.empty());
  for (const char* key : {"F1", "F10", "Esc"}) {
    ScriptRun run = RunScript(std::string(Start) + "tap F3\nwait 100 ms\ntap " + key +
                              "\nwait 100 ms\nsnapshot final\ntap F3\nwait 100 ms\nsnapshot again\n" +
                              "tap Space\nwait 100 ms\n" + Quit);
    ASSERT_EQ(run.Status, 0) << key;
    EXPECT_EQ(run.Snapshots["final"], expectedFinal) << key;
    const std::string& again = run.Snapshots["again"];
    ASSERT_FALSE(again.empty()) << key << ": the program went on past the page";
    ExpectText(again, 53, 25, "Press any key to continue.", 0x0F);
  }
}

TEST(InformationEscape, EscFromTheFinishedPageShowsTheTitle) {
  ScriptRun run = RunScript(std::string(Start) + "tap F3\nwait 100 ms\ntap Space\nwait 100 ms\ntap Esc\n" +
                            "wait 100 ms\nsnapshot title\n" + Quit);
  ASSERT_EQ(run.Status, 0);
  EXPECT_EQ(Slice(ScriptRun::Row(run.Snapshots["title"], 3), 33, 12), "DREDMOLE 2.0");
}

// ---- The page on its own: the date and the console's pending scan code ----

class InformationUnit : public testing::Test {
 protected:
  static std::string ScreenRow(Pc& pc, int row, int column, int count) {  // 1-based
    std::string s;
    for (int c = 0; c < count; ++c)
      s += char(pc.Mem.Byte(Address::TextScreen + (row - 1) * 160 + (column - 1 + c) * 2));
    return s;
  }
  static void PrepareScreen(TestMachine& m) {
    SetTextMode(m.pc(), 3);
    ClearMenuArea(m.p());
    // With no key to take, a wait would end the run instead of hanging the test.
    m.Host->QuitWhenScriptEnds = true;
  }
};

struct DateCase {
  uint16_t Year;
  uint8_t Month;
  bool FirstAddress;
};

TEST_F(InformationUnit, ContactAddressFollowsTheDate) {
  const DateCase cases[] = {
      {1991, 5, false}, {1991, 6, true}, {1987, 12, true}, {1988, 1, false}, {1990, 12, false},
      {1992, 1, true},  {1992, 12, true}, {2026, 7, true},
  };
  for (const DateCase& d : cases) {
    PcConfig config = TestConfig();
    config.Clock = DateTime{d.Year, d.Month, 15, 12, 0, 0, 0};
    TestMachine m(config);
    PrepareScreen(m);
    m.Tap(0x39);  // Space, for the wait between the stages
    ASSERT_NO_THROW(ShowInformation(m.p())) << d.Year << "-" << int(d.Month);
    const auto& address = d.FirstAddress ? FirstAddress : SecondAddress;
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(ScreenRow(m.pc(), 5 + i, 27, int(address[i].size())), address[i]) << d.Year << "-" << int(d.Month);
  }
}

// The page sends its reader to the README's section, which must be there and
// say where the tracker and the repository are.
TEST(InformationContact, TheReadmeSectionItNamesExists) {
  const std::string readme = ReadSourceFile("README.md");
  const size_t at = readme.find("\n## " + std::string(ContactSection) + "\n");
  ASSERT_NE(at, std::string::npos) << "no section '" << ContactSection << "'";
  const std::string section = readme.substr(at, readme.find("\n## ", at + 1) - at);
  for (const char* word : {"issue tracker", "repository"}) EXPECT_NE(section.find(word), std::string::npos) << word;
}

// The match-end map leaves a function key's scan code in the console: stage 1
// takes it as its key and stage 2 follows without waiting.
TEST_F(InformationUnit, PendingScanCodeSkipsTheWait) {
  TestMachine m;
  PrepareScreen(m);
  m.pc().Console.HasPendingScan = true;
  m.pc().Console.PendingScan = 0x3B;
  const uint64_t releases = m.Host->Releases;
  ASSERT_NO_THROW(ShowInformation(m.p()));
  EXPECT_EQ(m.Host->Releases, releases);
  EXPECT_FALSE(m.pc().Console.HasPendingScan);
  EXPECT_EQ(ScreenRow(m.pc(), 25, 53, 27), " Press <ESC> for main menu.");
}

TEST_F(InformationUnit, ExtendedKeyIsTakenWhole) {
  TestMachine m;
  PrepareScreen(m);
  m.Tap(0x48, true);  // cursor up: character 0, then its scan code
  ASSERT_NO_THROW(ShowInformation(m.p()));
  EXPECT_FALSE(KeyPressed(m.pc()));
  EXPECT_EQ(ScreenRow(m.pc(), 25, 53, 27), " Press <ESC> for main menu.");
}

// ---- Behind the pages the menu goes on ----

TEST(HelpPagesStatus, WorldReadyShowsBehindAPage) {
  for (const char* keys : {"tap F2\n", "tap F3\nwait 100 ms\ntap Space\n"}) {
    ScriptRun run = RunScript(std::string(Start) + keys + "wait 2000 ms\nsnapshot page\n" + Quit);
    ASSERT_EQ(run.Status, 0) << keys;
    const std::string& s = run.Snapshots["page"];
    ExpectText(s, 32, 25, "  (world ready)  ", 0x02);
    ExpectText(s, 53, 25, " Press <ESC> for main menu.", 0x0F);
  }
}

}  // namespace
