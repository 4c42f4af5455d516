// The window host's picture work that needs no window: which rows a change of
// screen memory, cursor or phase can alter, and the scaling into the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "game/display/low_res.h"
#include "frontends/sdl/picture_scale.h"
#include "frontends/sdl/presenter.h"
#include "platform/screen_changes.h"
#include "platform/render.h"
#include "support/harness.h"

namespace {

bool InSpans(const DirtyRows& d, int row) {
  for (int i = 0; i < d.Count; ++i)
    if (row >= d.Spans[i].First && row < d.Spans[i].End) return true;
  return false;
}

bool SameRowPixels(const Picture& a, const Picture& b, int row) {
  for (int x = 0; x < a.Width; ++x)
    if (a.Pixels[row * Picture::MaxWidth + x] != b.Pixels[row * Picture::MaxWidth + x]) return false;
  return true;
}

// A screen as the program leaves it in one of its modes.
struct ScreenCase {
  const char* Name;
  AdapterCode Adapter;
  bool LowRes;
  int CursorColumn, CursorRow;  // row 51: where the program hides it
  bool Blinking;                // some cells have the blink bit
};

const ScreenCase Screens[] = {
    {"MenuVga", AdapterCode::Vga, false, 0, 51, false},
    {"CursorAndBlinkVga", AdapterCode::Vga, false, 10, 5, true},
    {"CursorAndBlinkEga", AdapterCode::Ega, false, 79, 24, true},
    {"CursorAndBlinkCga", AdapterCode::Cga, false, 3, 0, true},
    {"CursorAndBlinkHercules", AdapterCode::Hercules, false, 5, 3, true},
    {"LowResVga", AdapterCode::Vga, true, 0, 35, false},
    {"LowResEga", AdapterCode::Ega, true, 0, 35, false},
    {"LowResCga", AdapterCode::Cga, true, 0, 35, false},
    {"LowResAtt", AdapterCode::Att400, true, 0, 35, true},  // blink bits that its low-res rows ignore
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.Name; }

class ChangedRowsTest : public testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    const ScreenCase c = GetParam();
    PcConfig config = TestConfig();
    config.Adapter = c.Adapter;
    m = std::make_unique<TestMachine>(config);
    if (c.LowRes) EnterLowRes(m->p());
    std::mt19937 rng(7);
    uint8_t* screen = Screen();
    for (int i = 0; i < 100 * 80; ++i) {
      screen[2 * i] = uint8_t(c.LowRes ? 221 : 'A' + i % 26);
      screen[2 * i + 1] = uint8_t(rng() & (c.Blinking ? 0xFF : 0x7F));
    }
    SetCursor(c.CursorColumn, c.CursorRow);
  }
  // The screen memory of the mode in force: B000h in the monochrome mode 7.
  uint8_t* Screen() { return m->pc().Mem.At(ScreenAddress(m->pc().Video)); }
  void SetCursor(int column, int row) {
    m->pc().Mem.SetByte(Address::CursorPositions, uint8_t(column));
    m->pc().Mem.SetByte(Address::CursorPositions + 1, uint8_t(row));
  }
  std::unique_ptr<TestMachine> m;
};

// What the presenter does, over many random changes: every picture row that
// rendering changes lies in a reported span, so the window never keeps a
// stale row, and rendering only those rows into the kept frame gives the
// whole picture; a change that cannot show is reported as no change at all.
TEST_P(ChangedRowsTest, EveryRowThatChangesIsReported) {
  Pc& pc = m->pc();
  auto shown = std::make_unique<ScreenInputs>();
  auto onScreen = std::make_unique<Picture>();
  auto now = std::make_unique<Picture>();
  auto kept = std::make_unique<Picture>();
  DisplayPhase phase{true, true};
  CaptureInputs(*shown, pc, phase);
  RenderPicture(pc.Video, pc.Mem, phase, *onScreen);
  RenderRows(pc.Video, pc.Mem, phase, DirtyRows{}, *kept);  // a picture of a new size: whole
  std::mt19937 rng(GetParam().Adapter == AdapterCode::Vga ? 11 : 12);
  int reported = 0, changed = 0;
  for (int step = 0; step < 400; ++step) {
    switch (rng() % 6) {
      case 0:
      case 1: Screen()[rng() % 16000] = uint8_t(rng()); break;
      case 2: Screen()[16000 + rng() % 16768] = uint8_t(rng()); break;  // mostly not shown
      case 3: phase.BlinkOn = !phase.BlinkOn; break;
      case 4: phase.CursorOn = !phase.CursorOn; break;
      case 5:
        if (rng() % 2) SetCursor(int(rng() % 82), int(rng() % 30));
        else pc.Mem.SetByte(Address::CursorPositions + 2 + rng() % 14, uint8_t(rng()));  // other pages
        break;
    }
    DirtyRows dirty;
    FindChangedRows(shown.get(), pc, phase, dirty);
    RenderPicture(pc.Video, pc.Mem, phase, *now);
    for (int row = 0; row < now->Height; ++row) {
      const bool differs = !SameRowPixels(*now, *onScreen, row);
      changed += differs;
      ASSERT_TRUE(!differs || InSpans(dirty, row)) << "step " << step << " row " << row;
    }
    RenderRows(pc.Video, pc.Mem, phase, dirty, *kept);
    for (int row = 0; row < now->Height; ++row)
      ASSERT_TRUE(SameRowPixels(*now, *kept, row)) << "step " << step << " row " << row << " not rendered";
    if (dirty.Empty()) continue;
    ++reported;
    CaptureInputs(*shown, pc, phase);
    std::swap(now, onScreen);
  }
  EXPECT_GT(changed, 0);
  EXPECT_GT(reported, 100);
  EXPECT_LT(reported, 400);  // hidden memory, other pages and unseen phases cost nothing
}

TEST_P(ChangedRowsTest, RegistersOrNoPictureMeanEveryRow) {
  Pc& pc = m->pc();
  const int height = std::min<int>(TraitsOf(GetParam().Adapter).ScanLines, Picture::MaxHeight);
  DirtyRows dirty;
  FindChangedRows(nullptr, pc, DisplayPhase{}, dirty);
  ASSERT_EQ(dirty.Count, 1);
  EXPECT_EQ(dirty.Spans[0].First, 0);
  EXPECT_EQ(dirty.Spans[0].End, height);
  auto shown = std::make_unique<ScreenInputs>();
  CaptureInputs(*shown, pc, DisplayPhase{});
  pc.Video.Dac[0][0] ^= 1;
  FindChangedRows(shown.get(), pc, DisplayPhase{}, dirty);
  ASSERT_EQ(dirty.Count, 1);
  EXPECT_EQ(dirty.Spans[0].End, height);
}

TEST_P(ChangedRowsTest, PhaseWakeUpsOnlyForWhatCanBeSeen) {
  const ScreenCase c = GetParam();
  const bool cursorShows = !c.LowRes && c.CursorRow < 25;
  EXPECT_EQ(CursorCanShow(m->pc().Video, m->pc().Mem), cursorShows);
  const bool blinks = c.Blinking && c.Adapter != AdapterCode::Att400;
  EXPECT_EQ(BlinkCanShow(m->pc().Video, m->pc().Mem), blinks);
  EXPECT_EQ(PictureFollowsPhase(m->pc()), cursorShows || blinks);
}

INSTANTIATE_TEST_SUITE_P(Screens, ChangedRowsTest, testing::ValuesIn(Screens),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.Name); });

TEST(DirtyRows, NearSpansJoinAndTheLastTakesTheRest) {
  DirtyRows d;
  d.Add({0, 4});
  d.Add({4 + DirtyRows::JoinGap, 20});  // close enough: one request
  d.Add({40, 44});
  d.Add({42, 50});  // overlapping
  d.Add({60, 60});  // empty
  ASSERT_EQ(d.Count, 2);
  EXPECT_EQ(d.Spans[0].End, 20);
  EXPECT_EQ(d.Spans[1].First, 40);
  EXPECT_EQ(d.Spans[1].End, 50);
  for (int i = 0; i < 3 * DirtyRows::MaxSpans; ++i) d.Add({100 + 20 * i, 101 + 20 * i});
  EXPECT_EQ(d.Count, DirtyRows::MaxSpans);
  EXPECT_EQ(d.Spans[DirtyRows::MaxSpans - 1].End, 101 + 20 * (3 * DirtyRows::MaxSpans - 1));
}

// Scaling: output pixels show the picture pixel under their centre, the
// picture sits centred in its shape, the rest is black, and drawing only
// some rows gives what drawing everything gives.
struct ScaleCase {
  int Width, Height;
  bool Aspect;
  int RectWidth, RectHeight;
};
// Named by its values: printed as bytes, the padding after Aspect would give
// the test a different name at each run, and ctest could not find it.
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.Width << "x" << c.Height << (c.Aspect ? " 4:3" : " square");
}

class ScaleTest : public testing::TestWithParam<ScaleCase> {};

std::unique_ptr<Picture> NoisePicture(uint32_t seed) {
  auto p = std::make_unique<Picture>();
  p->Width = 640;
  p->Height = 400;
  std::mt19937 rng(seed);
  for (uint32_t& pixel : p->Pixels) pixel = rng() & 0xFFFFFF;
  return p;
}

TEST_P(ScaleTest, NearestPixelCentredWithBlackBars) {
  const ScaleCase c = GetParam();
  auto map = std::make_unique<ScaleMap>();
  PlacePicture(*map, c.Width, c.Height, 640, 400, c.Aspect);
  EXPECT_EQ(map->Width, c.RectWidth);
  EXPECT_EQ(map->Height, c.RectHeight);
  EXPECT_EQ(map->X, (c.Width - c.RectWidth) / 2);
  EXPECT_EQ(map->Y, (c.Height - c.RectHeight) / 2);

  const auto picture = NoisePicture(1);
  std::vector<uint32_t> out(size_t(c.Width) * c.Height, 0xDEADBEEFu);
  FillBorders(*map, OutputPixels{out.data(), c.Width});
  const RowSpan written = ScaleRows(*map, *picture, RowSpan{0, 400}, OutputPixels{out.data(), c.Width});
  EXPECT_EQ(written.First, map->Y);
  EXPECT_EQ(written.End, map->Y + map->Height);
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x) {
      const int u = x - map->X, v = y - map->Y;
      uint32_t want = 0;
      if (u >= 0 && u < map->Width && v >= 0 && v < map->Height) {
        const int sx = int((u + 0.5) * 640.0 / map->Width);
        const int sy = int((v + 0.5) * 400.0 / map->Height);
        want = picture->Pixels[sy * Picture::MaxWidth + sx];
      }
      ASSERT_EQ(out[size_t(y) * c.Width + x], want) << x << "," << y;
    }

  // Rows 100 to 139 change: drawing those rows alone matches a full drawing.
  auto changed = NoisePicture(1);
  const auto other = NoisePicture(2);
  for (int row = 100; row < 140; ++row)
    for (int x = 0; x < 640; ++x) changed->Pixels[row * Picture::MaxWidth + x] = other->Pixels[row * Picture::MaxWidth + x];
  ScaleRows(*map, *changed, RowSpan{100, 140}, OutputPixels{out.data(), c.Width});
  std::vector<uint32_t> full(out.size(), 0);
  ScaleRows(*map, *changed, RowSpan{0, 400}, OutputPixels{full.data(), c.Width});
  EXPECT_EQ(out, full);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaleTest,
                         testing::Values(ScaleCase{640, 400, false, 640, 400}, ScaleCase{1280, 800, false, 1280, 800},
                                         ScaleCase{1280, 960, true, 1280, 960}, ScaleCase{640, 400, true, 533, 400},
                                         ScaleCase{1000, 700, true, 933, 700}, ScaleCase{333, 222, false, 333, 208},
                                         ScaleCase{700, 1000, true, 700, 525}));

TEST(Scale, NoPictureIsAllBlack) {
  auto map = std::make_unique<ScaleMap>();
  PlacePicture(*map, 50, 30, 0, 0, true);
  std::vector<uint32_t> out(50 * 30, 0xDEADBEEFu);
  FillBorders(*map, OutputPixels{out.data(), 50});
  for (uint32_t pixel : out) ASSERT_EQ(pixel, 0u);
}

}  // namespace
