// The round screen: panel, view copies and meters; the round intro and the match-end map.
#include <gtest/gtest.h>

#include <string>

#include "game/display/low_res.h"
#include "game/display/round_screens.h"
#include "game/display/screen_cells.h"
#include "game/display/views.h"
#include "session/script.h"
#include "game/state/round_state.h"
#include "support/golden.h"
#include "support/harness.h"

namespace {

// Checks the round's screens through what they leave in text memory. Panel, view and meter tests
// enter low-res mode, draw, and then read cells or pixels straight back from the machine. The
// round intro and the match-end map return only when they are over, so their tests first load a
// script into the host's player, which takes text snapshots while the screen runs and, for the
// map, taps the key that ends it. Tests that use the world allocate it first, since its rows live
// in the machine's heap.
PcConfig ConfigFor(AdapterCode adapter) {
  PcConfig c = TestConfig();
  c.Adapter = adapter;
  return c;
}

// A text row is 80 cells of two bytes, hence 160, with the character first and the attribute after
// it. Low-res mode keeps this layout with 100 rows: column 40 of row 80 lies at 160 * 80 + 80 =
// 12880.
uint8_t CharAt(Pc& pc, int column, int row) {
  return pc.Mem.Byte(Address::TextScreen + uint32_t(160 * row + 2 * column));
}
uint8_t AttrAt(Pc& pc, int column, int row) {
  return pc.Mem.Byte(Address::TextScreen + uint32_t(160 * row + 2 * column + 1));
}

// Low-res pixel of a text snapshot: a nibble of the cell's attribute.
uint8_t SnapshotPixel(const std::string& snapshot, int x, int y) {
  // Character 221 is a left half block, so the foreground nibble is the left (even) pixel and the
  // background nibble the right (odd) one. An attribute of 0x9C reads as 12 at even x and 9 at odd
  // x.
  const uint8_t a = ScriptRun::Attribute(snapshot, x / 2, y);
  return (x & 1) ? uint8_t(a >> 4) : uint8_t(a & 15);
}

// Must run before the screen under test is called, because that call does not return until the
// script has played its part. A failed ASSERT leaves only this helper, not the test that called
// it.
void Schedule(TestMachine& m, const std::string& script) {
  std::string error;
  ASSERT_TRUE(ParseScript(script, "test", m.Host->Player.Actions, error)) << error;
}

// Needs AllocateWorld to have run. Clearing to 0 makes a pixel that a test plants afterwards stand
// out from the rest of the world.
void ClearWorld(Program& p) {
  for (int16_t y = 0; y < WorldHeight; ++y)
    for (int16_t x = 0; x < WorldWidth; ++x) SetWorldPixel(p.World, x, y, 0);
}

// ---- Panel ---------------------------------------------------------------

struct PanelCell {
  const char* What;
  int Column, Row;
  uint8_t Char;
  int Attr;  // -1: the panel colour P on P; -2: 7 on P; -3: P on black
};

// Turns the negative placeholders into real attributes once the adapter's panel colour is known.
// With P = 13, -1 gives 0xDD, -2 gives 0xD7 and -3 gives 0x0D; with P = 8 they give 0x88, 0x87 and
// 0x08. Values from 0 up are taken literally.
uint8_t Expected(int attr, uint8_t P) {
  switch (attr) {
    case -1: return uint8_t(16 * P + P);
    case -2: return uint8_t(16 * P + 7);
    case -3: return P;
    default: return uint8_t(attr);
  }
}

// Cells outside the panels, by absolute column.
const PanelCell ScreenCells[] = {
    {"background top left", 0, 0, 176, 0x01},
    {"background between views", 39, 40, 176, 0x01},
    {"background between panels", 40, 80, 176, 0x01},
    {"background below the panels", 50, 99, 176, 0x01},
    {"background beside the blue panel", 2, 80, 176, 0x01},
    {"background right of the green panel", 77, 80, 176, 0x01},
    {"blue view top left", 1, 2, 221, 0x00},
    {"blue view bottom right", 38, 72, 221, 0x00},
    {"green view top left", 41, 2, 221, 0x00},
    {"green view bottom right", 78, 72, 221, 0x00},
};

// Cells of a panel, by column of the BLUE panel; the GREEN one lies 40 columns further right.
const PanelCell PanelCells[] = {
    {"face", 20, 86, 221, -1},
    {"face beside the letters", 5, 86, 221, -1},
    {"top edge", 3, 74, 176, -2},
    {"top edge right end", 36, 74, 176, -2},
    {"bottom edge", 20, 98, 177, -3},
    {"bottom edge left end", 3, 98, 177, -3},
    {"left edge", 3, 80, 176, -2},
    {"right edge", 36, 80, 177, -3},
    {"energy well", 12, 79, 221, 0x00},
    {"energy well end", 32, 82, 221, 0x00},
    {"shield well", 20, 93, 221, 0x00},
    {"energy frame top", 20, 77, 176, -2},
    {"energy frame bottom", 20, 84, 177, -3},
    {"energy frame left", 9, 80, 176, -2},
    {"energy frame right", 34, 83, 177, -3},
    {"shield frame top", 9, 88, 176, -2},
    {"shield frame bottom", 34, 95, 177, -3},
    {"shield frame left", 9, 94, 176, -2},
    {"between the wells", 20, 86, 221, -1},
    {"between well end and frame", 33, 80, 221, -1},
};

class PanelLayout : public testing::TestWithParam<AdapterCode> {};

TEST_P(PanelLayout, CellsOfBothPanels) {
  TestMachine m(ConfigFor(GetParam()));
  EnterLowRes(m.p());
  DrawPanel(m.p());
  const AdapterCode a = GetParam();
  // The panel colour is the one thing expected to differ between adapters: 13 on MCGA and VGA, 8
  // on the four others in the suite.
  const uint8_t P = (a == AdapterCode::Mcga || a == AdapterCode::Vga) ? 13 : 8;
  for (const PanelCell& c : ScreenCells) {
    EXPECT_EQ(CharAt(m.pc(), c.Column, c.Row), c.Char) << c.What;
    EXPECT_EQ(AttrAt(m.pc(), c.Column, c.Row), Expected(c.Attr, P)) << c.What;
  }
  for (const PanelCell& c : PanelCells)
    for (int b : {0, 40}) {
      EXPECT_EQ(CharAt(m.pc(), c.Column + b, c.Row), c.Char) << c.What << " b=" << b;
      EXPECT_EQ(AttrAt(m.pc(), c.Column + b, c.Row), Expected(c.Attr, P)) << c.What << " b=" << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, PanelLayout,
                         testing::Values(AdapterCode::Cga, AdapterCode::Mcga, AdapterCode::Ega, AdapterCode::Ega64,
                                         AdapterCode::Att400, AdapterCode::Vga));

// The "E" is three bars and a left stroke; the "S" has its lower stroke on the right.
TEST(PanelLayout, MeterLettersInBothPanels) {
  // The parameterised suite is registered with the prefix Adapters/, so this plain test of the
  // same name stands apart from it. It runs once, on the harness's default machine, where the
  // panel colour is 13.
  TestMachine m;
  EnterLowRes(m.p());
  DrawPanel(m.p());
  const char* E[] = {"######", "#.....", "######", "#.....", "######"};
  const char* S[] = {"######", "#.....", "######", ".....#", "######"};
  // These are pixels, two to a cell: 10 is column 5 of the BLUE panel and 90 is column 45, the
  // same place 40 columns on. The letters start on rows 79 and 90, the top rows of the energy and
  // shield bars.
  for (int x0 : {10, 90})
    for (int row = 0; row < 5; ++row)
      for (int k = 0; k < 6; ++k) {
        const uint8_t panel = 13;
        EXPECT_EQ(GetLowResPixel(m.p(), uint8_t(x0 + k), uint8_t(79 + row)), E[row][k] == '#' ? 14 : panel)
            << "E " << x0 << " " << k << "," << row;
        EXPECT_EQ(GetLowResPixel(m.p(), uint8_t(x0 + k), uint8_t(90 + row)), S[row][k] == '#' ? 11 : panel)
            << "S " << x0 << " " << k << "," << row;
      }
}

// ---- View copies ---------------------------------------------------------

struct ViewMachine : TestMachine {
  // The world must be allocated before its rows are filled below. Entering low-res mode and
  // drawing the panel leave the 221 characters in the views and the 0x01 background around them,
  // which the copy tests compare with.
  ViewMachine() {
    AllocateWorld();
    EnterLowRes(p());
    DrawPanel(p());
    // Every world byte tells where it came from.
    for (int16_t y = 0; y < WorldHeight; ++y)
      for (int k = 0; k < WorldRowBytes; ++k) WorldRow(p().World, y)[k] = uint8_t(k * 7 + y * 13);
  }
};

TEST(ViewCopy, WorldBytesGoStraightIntoTheAttributeBytes) {
  ViewMachine m;
  for (int16_t player : {1, 2}) {
    // The horizontal start is in world bytes, two pixels each, and the vertical one in rows. The
    // view is 38 bytes by 71 rows, one byte to a cell.
    CopyView(m.p(), 200, 100, ViewOffset[player], false);
    const int left = player == 1 ? 1 : 41;
    for (int r = 0; r < 71; ++r)
      for (int k = 0; k < 38; ++k) {
        // The pattern wraps at 256: the first cell comes from byte 200 of row 100, 1400 + 1300 =
        // 2700, which is 140. A slip of one byte changes the value by 7 and a slip of one row by
        // 13, so either is caught.
        ASSERT_EQ(AttrAt(m.pc(), left + k, 2 + r), uint8_t((200 + k) * 7 + (100 + r) * 13))
            << player << " " << k << "," << r;
        ASSERT_EQ(CharAt(m.pc(), left + k, 2 + r), 221);
      }
    // Nothing beside the view changed.
    EXPECT_EQ(AttrAt(m.pc(), left - 1, 40), 0x01);
    EXPECT_EQ(AttrAt(m.pc(), left + 38, 40), 0x01);
    EXPECT_EQ(AttrAt(m.pc(), left, 1), 0x01);
    EXPECT_EQ(AttrAt(m.pc(), left, 73), 0x01);
  }
}

// The source of the static is the machine's low 64 KB, rows 512 bytes apart, wrapping at 64 KB.
TEST(ViewCopy, StaticComesFromLowMemoryAndWrapsAt64K) {
  ViewMachine m;
  Program& p = m.p();
  uint32_t seed = 1;
  for (;; ++seed) {  // a start high enough for the last rows to wrap
    RandomSource probe;
    SeedRandom(probe, seed);
    // The probe makes the same first draw as CopyView will. Row 70 of the view starts 70 * 512 =
    // 35840 bytes after the start, so a start of 29900 puts it at 65740, which wraps to 204. Row
    // 69 ends at 65364 at the latest and never wraps.
    if (Random(probe, 30000) >= 29900) break;
  }
  SeedRandom(p.Rng, seed);
  // Replays CopyView's draw on a copy, so that the start is known while the program's own
  // generator is still untouched for the call.
  RandomSource copy = p.Rng;
  const uint32_t start = uint32_t(Random(copy, 30000));
  CopyView(p, 200, 100, ViewOffset[2], true);
  int wrapped = 0;
  for (int r = 0; r < 71; ++r)
    for (int k = 0; k < 38; ++k) {
      const uint32_t at = start + uint32_t(r * 512 + k);
      wrapped += at > 0xFFFF;
      // The expected bytes are read after the copy, so this relies on the copy leaving the low 64
      // KB as it was.
      ASSERT_EQ(AttrAt(m.pc(), 41 + k, 2 + r), m.pc().Mem.Byte(at & 0xFFFF)) << k << "," << r;
      ASSERT_EQ(CharAt(m.pc(), 41 + k, 2 + r), 221);
    }
  // Guards the seed search: without a wrapped byte the comparison above would pass without having
  // tested the wrap.
  EXPECT_GT(wrapped, 0);
  EXPECT_EQ(p.Rng.State, copy.State);  // one draw per copy
}

// A tank's centre shows 38 or 39 pixels right of the view's left edge and 38 rows below its top.
TEST(ViewCopy, WindowAroundTheTank) {
  struct Case {
    int16_t Player, X, Y;
    int ScreenX;
  };
  // Each view gets an even and an odd X, because the two pixels of a world byte land in the same
  // cell. 2 and 82 are the first pixels of the views, cell columns 1 and 41.
  const Case cases[] = {{1, 500, 200, 2 + 38}, {1, 501, 200, 2 + 39}, {2, 700, 300, 82 + 38}, {2, 701, 90, 82 + 39}};
  for (const Case& c : cases) {
    TestMachine m;
    m.AllocateWorld();
    ClearWorld(m.p());
    EnterLowRes(m.p());
    DrawPanel(m.p());
    SetWorldPixel(m.p().World, c.X, c.Y, 12);
    // X >> 1 turns the pixel into its world byte, and 19 bytes back puts that byte in the middle
    // of the 38. For X = 501 the window starts at byte 231, so byte 250 is view column 19, pixels
    // 38 and 39, and the odd X takes 39. Going 38 rows up, below a view that starts on row 2,
    // gives screen row 40.
    CopyView(m.p(), int16_t((c.X >> 1) - 19), int16_t(c.Y - 38), ViewOffset[c.Player], false);
    int found = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 160; ++x)
        if (GetLowResPixel(m.p(), uint8_t(x), uint8_t(y)) == 12) {
          ++found;
          EXPECT_EQ(x, c.ScreenX) << c.X;
          EXPECT_EQ(y, 40) << c.Y;
        }
    // The scan covers the whole screen, so this also fails if the pixel is missing or appears a
    // second time, for instance in the other view.
    EXPECT_EQ(found, 1);
  }
}

// ---- Meters --------------------------------------------------------------

struct MeterCase {
  const char* What;
  int16_t Meter, Player;
  int16_t Shown, Value;
  int Before;   // columns lit before the call
  // Not always Value div 256: in the case that goes from 0 to 300 the step is 1, yet nothing is
  // painted and this stays 0.
  int After;    // columns lit after it
  int Painted;  // the lowest column written (0: none)
};

class MeterBar : public testing::TestWithParam<MeterCase> {};

// Lights columns 1..n of a meter, then marks column 1..44 of the well as untouched (colour 5).
void PrepareMeter(Program& p, int16_t player, int16_t meter, int lit) {
  const int top = meter == 1 ? 79 : 90;
  // Column i is pixel 21 + i, 80 further right for GREEN. The loop goes one past the last column,
  // 44, so that a bar painted too far would overwrite the 5 in column 45.
  for (int i = 1; i <= 45; ++i)
    for (int y = top; y < top + 4; ++y)
      PutLowResPixel(p, uint8_t(21 + i + 80 * (player - 1)), uint8_t(y), i <= lit ? (meter == 1 ? 14 : 11) : 5);
}

TEST_P(MeterBar, PaintsOnlyTheColumnsThatChange) {
  const MeterCase& c = GetParam();
  TestMachine m;
  Program& p = m.p();
  EnterLowRes(p);
  DrawPanel(p);
  RoundState r;
  Tank& t = r.Tanks[c.Player];
  (c.Meter == 1 ? t.ShownEnergy : t.ShownShield) = c.Shown;
  (c.Meter == 1 ? t.Energy : t.Shield) = c.Value;
  // Has to follow DrawPanel, which would paint over the prepared columns.
  PrepareMeter(p, c.Player, c.Meter, c.Before);
  DrawMeter(p, r, c.Player, c.Meter);
  // DrawMeter records the new value even when it paints nothing, as in the cases from 0 to 300 and
  // from 2560 to 2815.
  EXPECT_EQ(c.Meter == 1 ? t.ShownEnergy : t.ShownShield, c.Value);
  const uint8_t colour = c.Meter == 1 ? 14 : 11;
  const int top = c.Meter == 1 ? 79 : 90;
  for (int i = 1; i <= 45; ++i)
    for (int y = top; y < top + 4; ++y) {
      const uint8_t shown = GetLowResPixel(p, uint8_t(21 + i + 80 * (c.Player - 1)), uint8_t(y));
      // A call writes from Painted up to the larger of Before and After. For the hit from 44 to
      // 37, columns 38..44 are written and turn 0, columns 1..37 keep their colour and column 45
      // keeps its 5.
      const bool written = c.Painted > 0 && i >= c.Painted && (i <= c.After || i <= c.Before);
      const uint8_t expected = !written ? (i <= c.Before ? colour : 5) : (i <= c.After ? colour : 0);
      EXPECT_EQ(shown, expected) << c.What << " column " << i << " row " << y;
    }
  // The other meter and the other player's meters are untouched.
  EXPECT_EQ(GetLowResPixel(p, uint8_t(40 + 80 * (c.Player - 1)), uint8_t(c.Meter == 1 ? 90 : 79)), 0);
  // 2 - Player picks the other side: 1 leads to pixel 120 in GREEN's well and 2 to pixel 40 in
  // BLUE's. Both wells are still empty there, because PrepareMeter fills only the meter under
  // test.
  EXPECT_EQ(GetLowResPixel(p, uint8_t(40 + 80 * (2 - c.Player)), uint8_t(top)), 0);
}

// A value lights Value div 256 columns: 11400 gives 44 and 11400 - 1792 = 9608 gives 37. A rising
// meter is repainted from its old step, though not below column 1, and a falling one is cleared
// from the column after its new step.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeterBar,
    testing::Values(MeterCase{"round start, full", 1, 1, 0, 11400, 0, 44, 1},
                    MeterCase{"green round start", 1, 2, 0, 11400, 0, 44, 1},
                    MeterCase{"full shield", 2, 1, 0, 11400, 0, 44, 1},
                    MeterCase{"first draw of one step paints nothing", 1, 1, 0, 300, 0, 0, 0},
                    MeterCase{"below 256 clears column 1", 2, 2, 700, 255, 2, 0, 1},
                    MeterCase{"hit: 44 to 37 clears 38..44", 2, 1, 11400, 11400 - 1792, 44, 37, 38},
                    MeterCase{"refuel: 40 to 44 repaints 40..44", 1, 2, 40 * 256 + 9, 11400, 40, 44, 40},
                    MeterCase{"same step: nothing", 1, 1, 10 * 256, 10 * 256 + 255, 10, 10, 0}),
    [](const testing::TestParamInfo<MeterCase>& info) { return "case" + std::to_string(info.index); });

TEST(EnergyMeterTurns, PlayersTakeTurnsStartingWithBlue) {
  TestMachine m;
  Program& p = m.p();
  EnterLowRes(p);
  DrawPanel(p);
  RoundState r;
  // The phase flips before drawing, so starting at 2 gives BLUE the first turn.
  r.MeterPhase = 2;
  for (int player = 1; player <= 2; ++player) {
    r.Tanks[player].Energy = 11400;
    r.Tanks[player].ShownEnergy = 0;
  }
  UpdateEnergyMeters(p, r);
  EXPECT_EQ(r.MeterPhase, 1);
  EXPECT_EQ(r.Tanks[1].ShownEnergy, 11400);
  EXPECT_EQ(r.Tanks[2].ShownEnergy, 0);
  // Columns 1 and 2 lie on the panel face left of the well; column 44 is the well's last pixel.
  EXPECT_EQ(GetLowResPixel(p, 22, 80), 14);
  EXPECT_EQ(GetLowResPixel(p, 65, 80), 14);
  EXPECT_EQ(GetLowResPixel(p, 66, 80), 13);
  // GREEN is still waiting for its turn: its column 1 shows the panel face and pixel 104, the
  // first of its well, is empty.
  EXPECT_EQ(GetLowResPixel(p, 102, 80), 13);
  EXPECT_EQ(GetLowResPixel(p, 104, 80), 0);
  UpdateEnergyMeters(p, r);
  EXPECT_EQ(r.MeterPhase, 2);
  EXPECT_EQ(r.Tanks[2].ShownEnergy, 11400);
  EXPECT_EQ(GetLowResPixel(p, 102, 80), 14);
  EXPECT_EQ(GetLowResPixel(p, 145, 80), 14);
  EXPECT_EQ(GetLowResPixel(p, 146, 80), 13);
  // A change within the same step of 256 is not drawn.
  r.Tanks[1].Energy = 11400 - 100;
  // It is BLUE's turn again. 11300 div 256 is still 44, so the update skips the draw and the shown
  // value stays at 11400, whereas a direct DrawMeter call would have stored the new one.
  UpdateEnergyMeters(p, r);
  EXPECT_EQ(r.Tanks[1].ShownEnergy, 11400);
}

// ---- Round intro -----------------------------------------------------------

constexpr uint8_t ColourCycle[6] = {12, 13, 9, 10, 14, 6};

TEST(RoundIntroScreen, BoxScoresAndColoursRunningAlongTheWord) {
  TestMachine m;
  Program& p = m.p();
  p.Match.RoundNumber = 3;
  p.Match.Wins[1] = 2;
  p.Match.Wins[2] = 0;
  // Frame i is written at 40 (i - 1) ms; look half-way through frames 1..7 and the last one.
  std::string script;
  for (int i = 1; i <= 7; ++i) {
    script += i == 1 ? "wait 20 ms\nsnapshot f" : "wait 40 ms\nsnapshot f";
    script += std::to_string(i);
    script += '\n';
  }
  // f7 is taken at 20 + 6 * 40 = 260 ms. Another 2920 ms make 3180, half-way through frame 80,
  // which starts at 79 * 40 = 3160 ms.
  script += "wait 2920 ms\nsnapshot f80\n";
  Schedule(m, script);
  RoundIntro(p);
  auto& shots = m.Host->Player.Snapshots;
  ASSERT_EQ(shots.size(), 8u);
  for (int i : {1, 2, 3, 4, 5, 6, 7, 80}) {
    std::string name = "f";
    name += std::to_string(i);
    const std::string& s = shots[name];
    // The colours move one cell to the left with each frame: in frame 1 the R is 13 and the O is
    // 9, and in frame 2 the R is 9. Cell 5 is the space before the digit and carries a colour too.
    for (int j = 0; j <= 6; ++j)
      EXPECT_EQ(ScriptRun::Attribute(s, 35 + j, 8), ColourCycle[(i + j) % 6]) << "frame " << i << " cell " << j;
    // The R and the digit share a colour.
    EXPECT_EQ(ScriptRun::Attribute(s, 35, 8), ScriptRun::Attribute(s, 41, 8));
  }
  const std::string& s = shots["f1"];
  EXPECT_EQ(Slice(ScriptRun::Row(s, 7), 33, 11), "┌─────────┐");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 8), 33, 11), "│ ROUND 3 │");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 9), 33, 11), "└─────────┘");
  EXPECT_EQ(ScriptRun::Attribute(s, 33, 8), 0x05);
  EXPECT_EQ(Slice(ScriptRun::Row(s, 15), 24, 4), "BLUE");
  EXPECT_EQ(ScriptRun::Attribute(s, 24, 15), 0x09);
  EXPECT_EQ(Slice(ScriptRun::Row(s, 17), 26, 1), "2");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 15), 49, 5), "GREEN");
  EXPECT_EQ(ScriptRun::Attribute(s, 49, 15), 0x0A);
  EXPECT_EQ(Slice(ScriptRun::Row(s, 17), 51, 1), "0");
  EXPECT_EQ(ScriptRun::Attribute(s, 51, 17), 0x0A);
  EXPECT_EQ(CompareGolden("round_intro_frame1.txt", s), "");
  // 80 frames of 40 ms, and the last frame stays on the screen.
  EXPECT_GE(Now(m.pc()), PitFromMilliseconds(3199));
  EXPECT_LT(Now(m.pc()), PitFromMilliseconds(3240));
  EXPECT_EQ(AttrAt(m.pc(), 35, 8), ColourCycle[80 % 6]);
}

// ---- Match-end map ---------------------------------------------------------

struct MapMachine : TestMachine {
  RoundState Round;
  MapMachine() {
    AllocateWorld();
    ClearWorld(p());
    // The bases are chosen to show the rounding to the nearest map pixel: 250 div 7 is 35 but 253
    // div 7 is 36, and 160 div 7 is 22 but 163 div 7 is 23.
    Round.Tanks[1].BaseX = 500;
    Round.Tanks[1].BaseY = 250;
    Round.Tanks[2].BaseX = 160;
    Round.Tanks[2].BaseY = 351;
  }
};

TEST(MatchEndMapScreen, EverySeventhPixelWithWallsAndHullsBlack) {
  MapMachine m;
  Program& p = m.p();
  struct Sample {
    int16_t I, B;  // map pixel (I + 7, B + 5) shows world pixel (7I, 7B)
    uint8_t World, Shown;
  };
  // {30, 10} is world pixel (210, 70) and map pixel (37, 15). Colours 9 and 10 are expected as 0
  // and the others unchanged. The samples keep clear of the two base markers and the banner, which
  // would hide them.
  const Sample samples[] = {{1, 0, 7, 7},     {144, 72, 7, 7},  {30, 10, 6, 6},  {31, 10, 8, 8},  {40, 20, 9, 0},
                            {41, 20, 10, 0},  {42, 20, 12, 12}, {43, 20, 14, 14}, {44, 20, 1, 1}, {45, 20, 2, 2},
                            {46, 20, 4, 4}};
  for (const Sample& s : samples) SetWorldPixel(p.World, int16_t(7 * s.I), int16_t(7 * s.B), s.World);
  // Neighbours of sampled pixels are never shown.
  SetWorldPixel(p.World, 7 * 50 + 1, 7 * 30, 7);
  SetWorldPixel(p.World, 7 * 50, 7 * 30 + 6, 7);
  // The snapshot has to come before the tap, since the key ends the wait and the screen is
  // cleared.
  Schedule(m, "wait 10 ms\nsnapshot map\ntap space\n");
  MatchEndMap(p, m.Round);
  const std::string& map = m.Host->Player.Snapshots["map"];
  ASSERT_FALSE(map.empty());
  for (const Sample& s : samples) EXPECT_EQ(SnapshotPixel(map, s.I + 7, s.B + 5), s.Shown) << s.I << "," << s.B;
  // These three show world pixels (350, 210), (357, 210) and (350, 217). The two set above, (351,
  // 210) and (350, 216), fall between them.
  EXPECT_EQ(SnapshotPixel(map, 57, 35), 0);
  EXPECT_EQ(SnapshotPixel(map, 58, 35), 0);
  EXPECT_EQ(SnapshotPixel(map, 57, 36), 0);
  // The frame of the map area and the background.
  EXPECT_EQ(ScriptRun::Attribute(map, 3, 40), 0x01);
  EXPECT_EQ(ScriptRun::Attribute(map, 76, 40), 0x01);
  EXPECT_EQ(SnapshotPixel(map, 7, 5), 0);  // x = 7 is the map's unused first column
  // Back in text mode, cleared, the key taken.
  EXPECT_FALSE(p.Display.LowResActive);
  EXPECT_FALSE(KeyPressed(m.pc()));
  EXPECT_EQ(CharAt(m.pc(), 40, 12), ' ');
  // On a blank only the background nibble is visible, so the foreground is left open.
  EXPECT_EQ(AttrAt(m.pc(), 40, 12) >> 4, 0);
}

TEST(MatchEndMapScreen, BaseMarkersWithGapsInTopAndBottom) {
  MapMachine m;
  Program& p = m.p();
  Schedule(m, "wait 10 ms\nsnapshot map\ntap space\n");
  MatchEndMap(p, m.Round);
  const std::string& map = m.Host->Player.Snapshots["map"];
  struct Marker {
    int Cx, Cy;
    uint8_t Colour;
  };
  // (500 + 3) div 7 + 7, (250 + 3) div 7 + 5; and (163 div 7 + 7, 354 div 7 + 5).
  const Marker markers[] = {{78, 41, 9}, {30, 55, 10}};
  // Indexed by dy + 2 and dx + 2, so the gaps are the middle pixels of the top and bottom rows.
  // The world is clear here, so a stray colour inside the square could not come from the map.
  const char* shape[] = {"##.##", "#...#", "#...#", "#...#", "##.##"};
  for (const Marker& mk : markers)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        EXPECT_EQ(SnapshotPixel(map, mk.Cx + dx, mk.Cy + dy), shape[dy + 2][dx + 2] == '#' ? mk.Colour : 0)
            << mk.Cx << " " << dx << "," << dy;
}

TEST(MatchEndMapScreen, PressAnyKeyBannerInTheBlueBox) {
  MapMachine m;
  Schedule(m, "wait 10 ms\nsnapshot map\ntap space\n");
  MatchEndMap(m.p(), m.Round);
  const std::string& map = m.Host->Player.Snapshots["map"];
  const char* banner[5] = {
      "***  ***  ***  **  **    **  *  * *   *   *  * *** *   *",
      "*  * *  * *   *   *     *  * ** *  * *    * *  *    * * ",
      "***  ***  **   *   *    **** * **   *     **   **    *  ",
      "*    *  * *     *   *   *  * *  *   *     * *  *     *  ",
      "*    *  * *** **  **    *  * *  *   *     *  * ***   *  ",
  };
  for (int y = 85; y <= 93; ++y)
    for (int x = 44; x <= 115; ++x) {
      const bool inBanner = y >= 87 && y <= 91 && x >= 52 && x <= 107;
      // inBanner is tested first, which keeps the index inside the 5 by 56 letters. The box runs 8
      // pixels beyond them on the left and right and 2 rows above and below, all in colour 1.
      const uint8_t expected = inBanner && banner[y - 87][x - 52] == '*' ? 14 : 1;
      ASSERT_EQ(SnapshotPixel(map, x, y), expected) << x << "," << y;
    }
  // The box fills cell columns 22..57 (pixels 44..115), so 21 and 58 are the cells right beside
  // it.
  EXPECT_EQ(ScriptRun::Attribute(map, 21, 90), 0x01);
  EXPECT_EQ(ScriptRun::Attribute(map, 58, 90), 0x01);
}

// An arrow key ends the wait with one read; its scan code stays with the console.
TEST(MatchEndMapScreen, ExtendedKeyLeavesItsScanCodePending) {
  MapMachine m;
  Schedule(m, "wait 10 ms\ntap up\n");
  MatchEndMap(m.p(), m.Round);
  // The console hands over an extended key in two reads, so a key still counts as pressed until
  // the second, 0x48 for the up arrow, is fetched. Code that reads keys after the map gets that
  // byte first.
  EXPECT_TRUE(KeyPressed(m.pc()));
  EXPECT_EQ(ReadKey(m.pc()), 0x48);
}

}  // namespace
