// The world map and its generator: layout, the finished world's shape, the
// resume points of generation, and the menu around it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/world/world_gen.h"
#include "game/display/low_res.h"
#include "frontends/headless/headless_host.h"
#include "session/script.h"
#include "session/output/snapshot.h"
#include "game/shell/menu.h"
#include "game/state/program_ops.h"
#include "game/shell/startup.h"
#include "support/harness.h"
#include "support/png_reader.h"

namespace {

constexpr uint8_t ScanA = 0x1E, ScanB = 0x30, ScanF1 = 0x3B, ScanF2 = 0x3C;
constexpr int MaxCalls = 5000;  // far more calls than any world needs, one per row or column

uint64_t WorldHash(Program& p) {
  uint64_t h = 14695981039346656037ull;
  for (int16_t y = 0; y < WorldHeight; ++y)
    for (int k = 0; k < WorldRowBytes; ++k) h = (h ^ WorldRow(p.World, y)[k]) * 1099511628211ull;
  return h;
}

class WorldGenTest : public testing::Test {
 protected:
  TestMachine m;
  Program& p = m.p();
  void Request(uint32_t seed) {
    SeedRandom(p.Rng, seed);
    p.Shell.WorldGenPhase = -2;
  }
  void SetUp() override {
    m.AllocateWorld();
    Request(1);
  }
  void GenerateAll() {
    for (int calls = 0; p.Shell.WorldGenPhase != -1 && calls < MaxCalls; ++calls) GenerateWorld(p);
    ASSERT_EQ(p.Shell.WorldGenPhase, -1);
  }
  // One call with a key waiting for its first poll.
  void CallWithKey(uint8_t scan = ScanA) {
    m.Tap(scan);
    GenerateWorld(p);
  }
  // Like CallWithKey, with a second key for the call of row 471, which consumes the first.
  void CallWithKeys() {
    if (p.Shell.WorldGenPhase == 3 && p.Gen.GenRow == 470) m.Tap(ScanA);
    CallWithKey();
  }
  // Calls with keys until the given phase has just finished the given row or column.
  void StepTo(int16_t phase, int16_t last) {
    for (int calls = 0; calls < MaxCalls; ++calls) {
      const int16_t at = p.Shell.WorldGenPhase == 3 ? p.Gen.GenRow : p.Gen.GenColumn;
      if (p.Shell.WorldGenPhase == phase && at == last) return;
      CallWithKeys();
    }
    FAIL() << "never reached phase " << phase << " at " << last;
  }
  uint8_t Byte(int16_t y, int k) { return WorldRow(p.World, y)[k]; }
};

TEST_F(WorldGenTest, PixelsShareBytesLowNibbleFirstAndRowsLieBackToBack) {
  WorldRow(p.World, 5)[3] = 0x86;
  EXPECT_EQ(GetWorldPixel(p.World, 6, 5), 6);
  EXPECT_EQ(GetWorldPixel(p.World, 7, 5), 8);
  SetWorldPixel(p.World, 6, 5, 12);
  EXPECT_EQ(Byte(5, 3), 0x8C);
  SetWorldPixel(p.World, 7, 5, 1);
  EXPECT_EQ(Byte(5, 3), 0x1C);
  EXPECT_EQ(GetWorldPixel(p.World, 6, 5), 12);
  for (int16_t y = 0; y < WorldHeight; ++y) {
    ASSERT_EQ(WorldRow(p.World, y), p.World.Block + 512 * y) << "row " << y;
    ASSERT_EQ(p.World.RowAddress[y].Linear(), Address::HeapStart + 512u * uint32_t(y)) << "row " << y;
  }
}

TEST_F(WorldGenTest, ColoursMapToTheirObstacleClass) {
  for (uint8_t unused : {3, 5, 11, 13, 15}) EXPECT_EQ(ObstacleClass[unused], 4) << int(unused);
  EXPECT_EQ(ObstacleClass[0], 0);
  EXPECT_EQ(ObstacleClass[6], 1);
  EXPECT_EQ(ObstacleClass[8], 1);
  EXPECT_EQ(ObstacleClass[12], 2);
  EXPECT_EQ(ObstacleClass[7], 4);
  for (uint8_t tank : {1, 2, 9, 10, 14}) EXPECT_EQ(ObstacleClass[tank], 3) << int(tank);
}

TEST_F(WorldGenTest, FinishedWorldsAreRockBorderedDirtWithSolidOuterColumns) {
  for (uint32_t seed : {1u, 7u, 1234u, 99999u, 0xDEADBEEFu}) {
    SCOPED_TRACE(seed);
    Request(seed);
    GenerateAll();
    for (int16_t y = 0; y < WorldHeight; ++y) {
      const bool border = y < 40 || y >= 472;
      for (int16_t x = 0; x < WorldWidth; ++x) {
        const uint8_t c = GetWorldPixel(p.World, x, y);
        if (border || x < 10 || x >= 1014) {
          ASSERT_EQ(c, 7) << x << "," << y;
        } else if (x >= 40 && x < 984) {
          // The generator writes only dirt and rock; what it leaves unwritten lies in the side walls.
          ASSERT_TRUE(c == 6 || c == 7 || c == 8) << x << "," << y << " = " << int(c);
        } else {
          ASSERT_TRUE(c == 0 || c == 7) << x << "," << y << " = " << int(c);
        }
      }
    }
  }
}

TEST_F(WorldGenTest, AFixedSeedGivesTheSameWorld) {
  Request(20240501);
  GenerateAll();
  EXPECT_EQ(WorldHash(p), 0xab49da52ee8df624ull);
}

// Keys change where the calls end, never what the world becomes.
TEST_F(WorldGenTest, AKeyAtEveryPollGivesTheSameWorldAsNone) {
  Request(4711);
  GenerateAll();
  const uint64_t straight = WorldHash(p);
  Request(4711);
  int calls = 0;
  for (; p.Shell.WorldGenPhase != -1 && calls < MaxCalls; ++calls) CallWithKeys();
  ASSERT_EQ(p.Shell.WorldGenPhase, -1);
  // One call per row 40..470, one for row 471 with column 40, one per column 41..983.
  EXPECT_EQ(calls, 431 + 1 + 943);
  EXPECT_EQ(WorldHash(p), straight);
}

TEST_F(WorldGenTest, EveryDirtRowRotatesTheStripByADifferentAmountThanTheRowAbove) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Request(seed);
    CallWithKey();
    ASSERT_EQ(p.Shell.WorldGenPhase, 3);
    // Only phase 1 and row 40 have run. A blob of row 40 reaches at most 113 rows further
    // down, so rows 160..472 hold the dirt exactly as phase 1 left it.
    const uint8_t* strip = WorldRow(p.World, 160) + 20;
    int previous = -1;
    for (int16_t row = 160; row <= 472; ++row) {
      const uint8_t* bytes = WorldRow(p.World, row) + 20;
      for (int k = 0; k < 472; ++k) {
        const uint8_t b = bytes[k];
        ASSERT_TRUE(b == 0x66 || b == 0x68 || b == 0x86 || b == 0x88) << "row " << row << " byte " << k;
      }
      for (int k : {0, 19, 492, 511}) ASSERT_EQ(Byte(row, k), 0) << "row " << row << " byte " << k;
      int rotation = -1;
      for (int s = 0; s < 472 && rotation < 0; ++s) {
        int k = 0;
        while (k < 472 && bytes[k] == strip[(s + k) % 472]) ++k;
        if (k == 472) rotation = s;
      }
      ASSERT_GE(rotation, 0) << "row " << row << " is no rotation of the strip";
      ASSERT_NE(rotation, previous) << "rows " << row - 1 << " and " << row;
      previous = rotation;
    }
  }
}

TEST_F(WorldGenTest, TheFirstCallRunsPhasesOneAndTwoAndAtLeastRowForty) {
  CallWithKey(ScanA);
  EXPECT_EQ(p.Shell.WorldGenPhase, 3);
  EXPECT_EQ(p.Gen.GenRow, 40);
  EXPECT_EQ(p.Shell.LastKey, (KeyPress{'a', ScanA}));
  // Both side walls start 96 pixels deep; one row's step moves them at most 850/256 pixels.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_GE(p.Gen.WallDepth[i], 24576 - 850) << i;
    EXPECT_LE(p.Gen.WallDepth[i], 24576) << i;
  }
  EXPECT_EQ(Byte(40, 0), 0x77);
  EXPECT_EQ(Byte(40, 511), 0x77);
}

TEST_F(WorldGenTest, AKeyEndsTheCallAfterThatRowAndTheNextCallTakesTheNextRow) {
  CallWithKey();
  for (int16_t row = 41; row <= 470; ++row) {
    CallWithKey(ScanB);
    ASSERT_EQ(p.Gen.GenRow, row);
    ASSERT_EQ(p.Shell.LastKey, (KeyPress{'b', ScanB}));
    ASSERT_EQ(p.Shell.WorldGenPhase, 3);
  }
}

TEST_F(WorldGenTest, AKeyAfterTheLastRowIsConsumedAndPhaseFourPollsAgain) {
  StepTo(3, 470);
  m.Tap(ScanA);  // found after row 471: not reported
  m.Tap(ScanB);  // found after column 40
  GenerateWorld(p);
  EXPECT_EQ(p.Shell.WorldGenPhase, 4);
  EXPECT_EQ(p.Gen.GenRow, 471);
  EXPECT_EQ(p.Gen.GenColumn, 40);
  EXPECT_EQ(p.Shell.LastKey, (KeyPress{'b', ScanB}));
  // The top and bottom walls start 64 pixels deep; one clamped step moves them at most 800/256 pixels.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_GE(p.Gen.WallDepth[i], 16384 - 800) << i;
    EXPECT_LE(p.Gen.WallDepth[i], 16384 + 800) << i;
  }
}

TEST_F(WorldGenTest, AKeyAfterTheLastColumnComesBackWithTheFinishedWorld) {
  StepTo(4, 982);
  CallWithKey(ScanB);
  EXPECT_EQ(p.Shell.WorldGenPhase, -1);
  EXPECT_EQ(p.Gen.GenColumn, 983);
  EXPECT_EQ(p.Shell.LastKey, (KeyPress{'b', ScanB}));
  EXPECT_EQ(Byte(0, 0), 0x77);
  EXPECT_EQ(Byte(511, 511), 0x77);
}

TEST_F(WorldGenTest, ACallOnACompleteWorldChangesNothing) {
  GenerateAll();
  const uint64_t before = WorldHash(p);
  const RandomSource rng = p.Rng;
  p.Shell.LastKey = KeyPress{'x', 0x2D};
  m.Tap(ScanA);
  GenerateWorld(p);
  EXPECT_EQ(p.Shell.WorldGenPhase, -1);
  EXPECT_EQ(p.Shell.LastKey, (KeyPress{'x', 0x2D}));
  EXPECT_EQ(p.Rng.State, rng.State);
  EXPECT_EQ(WorldHash(p), before);
  EXPECT_EQ(PollKey(p), (KeyPress{'a', ScanA})) << "the key stays in the keyboard buffer";
}

struct BlobCase {
  int16_t X, Y;
  uint32_t Seed;
};

class RockBlobTest : public WorldGenTest, public testing::WithParamInterface<BlobCase> {};

// However a blob drifts, the outermost rows and columns stay clear.
TEST_P(RockBlobTest, BlobsNeverReachTheOuterRowsOrColumns) {
  const BlobCase c = GetParam();
  for (int16_t y = 0; y < WorldHeight; ++y) std::fill_n(WorldRow(p.World, y), WorldRowBytes, uint8_t(0));
  SeedRandom(p.Rng, c.Seed);
  RandomSource expected = p.Rng;
  StampRockBlob(p, c.X, c.Y, 26);
  // Sizes 1..26..2: 50 stamps of two drift draws each.
  for (int draw = 0; draw < 2 * 50; ++draw) Random(expected, 3);
  EXPECT_EQ(p.Rng.State, expected.State);
  int rock = 0;
  for (int16_t y = 0; y < WorldHeight; ++y)
    for (int16_t x = 0; x < WorldWidth; ++x) {
      const uint8_t colour = GetWorldPixel(p.World, x, y);
      if (y == 0 || y == 511 || x == 0 || x == 1023) {
        ASSERT_EQ(colour, 0) << x << "," << y;
      }
      rock += colour == 7;
    }
  EXPECT_GT(rock, 0);
}

INSTANTIATE_TEST_SUITE_P(Corners, RockBlobTest,
                         testing::Values(BlobCase{1, 1, 3}, BlobCase{1022, 1, 5}, BlobCase{1, 510, 8},
                                         BlobCase{1022, 510, 13}, BlobCase{0, 0, 21}, BlobCase{1023, 511, 34}));

// --- the world files of the headless "world" command ---

TEST_F(WorldGenTest, WorldFilesHoldTheRawMapAndOnePixelPerWorldPixel) {
  for (int16_t y = 0; y < WorldHeight; ++y)
    for (int k = 0; k < WorldRowBytes; ++k) WorldRow(p.World, y)[k] = uint8_t(y * 7 + k * 13);
  const std::string base = testing::TempDir() + "world_files_test_" + std::to_string(::getpid());
  ASSERT_TRUE(WriteWorldFiles(m.p().World, base));

  std::ifstream bin(base + "-world.bin", std::ios::binary);
  const std::vector<uint8_t> raw{std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>()};
  ASSERT_EQ(raw.size(), 262144u);
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), p.World.Block));

  Png png;
  ASSERT_TRUE(ReadPng(base + "-world.png", png));
  ASSERT_EQ(png.Width, 1024u);
  ASSERT_EQ(png.Height, 512u);
  auto level = [](uint8_t v) { return uint8_t((v * 255 + 31) / 63); };
  for (int16_t y = 0; y < WorldHeight; ++y)
    for (int16_t x = 0; x < WorldWidth; ++x) {
      const uint8_t* rgb = png.Rgb.data() + (size_t(y) * 1024 + size_t(x)) * 3;
      const uint8_t* six = LowResPalette[GetWorldPixel(p.World, x, y)];
      ASSERT_TRUE(rgb[0] == level(six[0]) && rgb[1] == level(six[1]) && rgb[2] == level(six[2])) << x << "," << y;
    }
  // Dirt of the first shade, as the player sees it.
  SetWorldPixel(p.World, 0, 0, 6);
  ASSERT_TRUE(WriteWorldFiles(m.p().World, base));
  ASSERT_TRUE(ReadPng(base + "-world.png", png = Png{}));
  EXPECT_EQ(png.Rgb[0], 194);
  EXPECT_EQ(png.Rgb[1], 121);
  EXPECT_EQ(png.Rgb[2], 49);
  std::remove((base + "-world.bin").c_str());
  std::remove((base + "-world.png").c_str());
}

TEST(WorldFiles, NeedTheWorldRowsInTheHeap) {
  TestMachine m;
  EXPECT_FALSE(WriteWorldFiles(m.p().World, testing::TempDir() + "no_world"));
}

// --- the menu around generation ---

TEST(WorldMenu, AKeyDuringGenerationIsIgnoredAndTheReadyTextIsGreen) {
  const ScriptRun run = RunScript("tap a\nwait 1 ticks\nsnapshot s\n");
  ASSERT_EQ(run.Snapshots.count("s"), 1u);
  const std::string& s = run.Snapshots.at("s");
  EXPECT_EQ(Slice(ScriptRun::Row(s, 24), 31, 17), "  (world ready)  ");
  for (int column = 31; column < 48; ++column) EXPECT_EQ(ScriptRun::Attribute(s, column, 24), 0x02) << column;
  EXPECT_EQ(Slice(ScriptRun::Row(s, 3), 33, 12), "DREDMOLE 2.0");
}

// Looks at the screen from inside the generator's keyboard polls while the menu
// waits for the world after F1, then stops the program there.
struct PollWatcher : HeadlessHost {
  Program* Game = nullptr;
  std::string WhileWaiting;
  bool KeysLeft = true;
  void PollInput(Pc& pc) override {
    if (Game->Shell.WorldGenPhase != 3 || Game->Gen.GenRow != 300) return;
    WhileWaiting = SnapshotText(pc);
    KeysLeft = pc.Mem.Word(Address::KeyboardBufferHead) != pc.Mem.Word(Address::KeyboardBufferTail);
    pc.QuitRequested = true;
  }
};

TEST(WorldMenu, F1DuringGenerationClearsTheScreenAndBlinksWhileItWaitsDroppingKeys) {
  PollWatcher host;
  host.EchoErrors = false;
  Pc pc(host, TestConfig());
  auto program = std::make_unique<Program>(pc);
  Program& p = *program;
  host.Game = &p;
  SetTextMode(pc, 3);
  AllocateWorld(p);
  SeedRandom(p.Rng, 77);
  for (uint8_t scan : {ScanF1, ScanF2}) {  // F2 arrives while the match waits for the world
    PressKey(pc, scan, false, true);
    PressKey(pc, scan, false, false);
  }
  EXPECT_THROW(MenuLoop(p), HostQuitRequest);

  const std::string& s = host.WhileWaiting;
  ASSERT_FALSE(s.empty()) << "the generator never reached row 300";
  EXPECT_FALSE(host.KeysLeft) << "F2 should have been taken from the keyboard";
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column) {
      if (row == 24 && column >= 31 && column < 47) continue;
      ASSERT_EQ(ScriptRun::Attribute(s, column, row), 0x00) << column << "," << row;
      ASSERT_EQ(Slice(ScriptRun::Row(s, row), column, 1), " ") << column << "," << row;
    }
  EXPECT_EQ(Slice(ScriptRun::Row(s, 24), 31, 16), "(creating world)");
  for (int column = 31; column < 47; ++column) EXPECT_EQ(ScriptRun::Attribute(s, column, 24), 0x81) << column;
}

}  // namespace
