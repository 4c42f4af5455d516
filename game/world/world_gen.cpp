#include "game/world/world_gen.h"

#include <algorithm>
#include <cstring>

#include "game/state/program.h"
#include "game/state/program_ops.h"

namespace {

constexpr int16_t StripBytes = 472;       // pixels 40..983 of a dirt row
constexpr int16_t StripStart = 20;        // first row byte the strip covers
constexpr int16_t FirstDirtRow = 40;
constexpr int16_t LastDirtRow = 472;      // covered by the border later
constexpr int16_t LastSideWallRow = 471;
constexpr int16_t LastWallColumn = 983;
constexpr int16_t BorderRows = 40;
constexpr uint8_t RockPair = 0x77;

// The 16-bit arithmetic of the wall state, with its wrap-around made explicit.
int16_t Wrap16(int32_t v) { return int16_t(v); }

// Whole-pixel edge of wall i: the high byte of its depth, read unsigned.
int16_t Edge(const WorldGenState& g, int i) { return int16_t(uint16_t(g.WallDepth[i]) >> 8); }

// The size limit of a blob, e pixels from the wall: larger close to the wall.
int16_t BlobLimit(Program& p, int16_t e) { return int16_t(Random(p, int16_t(21 - e / 7)) + 6); }

// Every row of dirt is the same random strip, rotated by a fresh amount.
void FillDirt(Program& p) {
  uint8_t strip[StripBytes];
  for (uint8_t& pair : strip) {
    const int16_t a = Random(p, 2);
    const int16_t b = Random(p, 2);
    pair = uint8_t(16 * (2 * a + 6) + (2 * b + 6));
  }
  int16_t previous = -1;
  for (int16_t row = FirstDirtRow; row <= LastDirtRow; ++row) {
    int16_t s = Random(p, 462);
    if (s == previous) s = int16_t(s + 3);
    previous = s;
    uint8_t* bytes = WorldRow(p.World, row) + StripStart;
    std::memcpy(bytes, strip + s, size_t(StripBytes - s));
    std::memcpy(bytes + (StripBytes - s), strip, size_t(s));
  }
}

void StartWalls(WorldGenState& g, int16_t depth) {
  g.WallVelocity[1] = g.WallVelocity[2] = 0;
  g.WallDepth[1] = g.WallDepth[2] = depth;
}

// One step of wall i: a random walk of the slope that turns back at 42 and 94 pixels.
void UpdateWall(Program& p, int i, bool clamp) {
  int16_t& v = p.Gen.WallVelocity[i];
  int16_t& d = p.Gen.WallDepth[i];
  v = Wrap16(int32_t(v) + Random(p, 600) - 300);
  if (Random(p, 5) == 1) v = Wrap16(v > 256 ? int32_t(v) - Random(p, 500) : int32_t(v) + Random(p, 500));
  if (clamp) v = std::clamp<int16_t>(v, -1280, 1280);
  d = Wrap16(int32_t(d) + v);
  if (d < 10752) {
    if (d < 2800) d = 10240;
    v = 256;
  }
  if (d > 24064) {
    if (d > 24576) d = 24576;
    v = -256;
  }
}

// Bytes of rock for a wall of this depth, rounded to whole bytes.
int32_t WallBytes(int16_t depth) { return std::clamp<int32_t>((int32_t(depth) + 256) >> 9, 0, WorldRowBytes); }

void BuildSideWallRow(Program& p, int16_t row) {
  WorldGenState& g = p.Gen;
  if (row < 90 || row > 421) {
    g.WallVelocity[1] = Wrap16(int32_t(g.WallVelocity[1]) + 50);
    g.WallVelocity[2] = Wrap16(int32_t(g.WallVelocity[2]) + 50);
  }
  UpdateWall(p, 1, false);
  UpdateWall(p, 2, false);
  const int16_t r = Random(p, 30);
  if (r == 1 || r == 2) {
    const int16_t e = Random(p, 140);
    const int16_t limit = BlobLimit(p, e);
    const int16_t x = r == 1 ? int16_t(Edge(g, 1) + e) : int16_t(1023 - Edge(g, 2) - e);
    StampRockBlob(p, x, row, limit);
  }
  SetWorldPixel(p.World, Edge(g, 1), row, 7);
  SetWorldPixel(p.World, int16_t(1023 - Edge(g, 2)), row, 7);
  uint8_t* bytes = WorldRow(p.World, row);
  const int32_t left = WallBytes(g.WallDepth[1]);
  const int32_t right = WallBytes(g.WallDepth[2]);
  std::memset(bytes, RockPair, size_t(left));
  std::memset(bytes + (WorldRowBytes - right), RockPair, size_t(right));
}

void BuildTopBottomColumn(Program& p, int16_t col) {
  WorldGenState& g = p.Gen;
  UpdateWall(p, 1, true);
  UpdateWall(p, 2, true);
  const int16_t r = Random(p, 35);
  if (r == 1) {
    const int16_t e = Random(p, 140);
    StampRockBlob(p, col, Edge(g, 1), BlobLimit(p, e));
  } else if (r == 2) {
    const int16_t e = Random(p, 140);
    const int16_t f = Random(p, 60);
    const int16_t limit = BlobLimit(p, e);
    StampRockBlob(p, col, int16_t(511 - Edge(g, 2) - f), limit);
  }
  const int16_t top = Edge(g, 1);
  const int16_t bottom = int16_t(511 - Edge(g, 2));
  for (int16_t y = int16_t(top - 5); y <= top; ++y) SetWorldPixel(p.World, col, y, 7);
  for (int16_t y = int16_t(bottom + 5); y >= bottom; --y) SetWorldPixel(p.World, col, y, 7);
  if ((col & 1) == 0) return;
  // Odd columns complete a byte: fill the wall behind the edge two pixels at a time.
  const int16_t k = int16_t(col / 2);
  const int16_t last = g.WallVelocity[1] < -256 ? top : int16_t(top - 5);
  for (int16_t y = BorderRows; y <= last; ++y) WorldRow(p.World, y)[k] = RockPair;
  const int16_t first = g.WallVelocity[2] < -256 ? bottom : int16_t(bottom + 5);
  for (int16_t y = LastSideWallRow; y >= first; --y) WorldRow(p.World, y)[k] = RockPair;
}

// A key ends the call unless this was the phase's last step.
bool KeyEndsCall(Program& p, bool lastStep) {
  p.Shell.LastKey = PollKey(p);
  return p.Shell.LastKey != NoKey && !lastStep;
}

bool RunSideWalls(Program& p) {
  WorldGenState& g = p.Gen;
  while (g.GenRow < LastSideWallRow) {
    const int16_t row = int16_t(g.GenRow + 1);
    BuildSideWallRow(p, row);
    g.GenRow = row;
    if (KeyEndsCall(p, row == LastSideWallRow)) return false;
  }
  StartWalls(g, 16384);
  g.GenColumn = 39;
  return true;
}

bool RunTopBottomWalls(Program& p) {
  WorldGenState& g = p.Gen;
  while (g.GenColumn < LastWallColumn) {
    const int16_t col = int16_t(g.GenColumn + 1);
    BuildTopBottomColumn(p, col);
    g.GenColumn = col;
    if (KeyEndsCall(p, col == LastWallColumn)) return false;
  }
  for (int16_t y = 0; y < BorderRows; ++y) {
    std::memset(WorldRow(p.World, y), RockPair, WorldRowBytes);
    std::memset(WorldRow(p.World, int16_t(WorldHeight - 1 - y)), RockPair, WorldRowBytes);
  }
  return true;
}

// Runs or resumes one phase; false when a key ended it early.
bool RunPhase(Program& p, int16_t phase) {
  switch (phase) {
    case 1: FillDirt(p); return true;
    case 2:
      StartWalls(p.Gen, 24576);
      p.Gen.GenRow = 39;
      return true;
    case 3: return RunSideWalls(p);
    default: return RunTopBottomWalls(p);
  }
}

}  // namespace

void GenerateWorld(Program& p) {
  int16_t& phase = p.Shell.WorldGenPhase;
  if (phase == -2) phase = 1;
  if (phase < 1 || phase > 4) return;  // complete: nothing to do, LastKey untouched
  for (;;) {
    if (!RunPhase(p, phase)) return;
    phase = int16_t(phase + 1);
    if (phase >= 5) {
      phase = -1;
      return;
    }
  }
}

void StampRockBlob(Program& p, int16_t x, int16_t y, int16_t limit) {
  int16_t size = 1;
  int16_t change = 1;
  int16_t dx = 0;
  int16_t dy = 0;
  do {
    dx = std::clamp<int16_t>(int16_t(dx + Random(p, 3) - 1), -2, 2);
    dy = std::clamp<int16_t>(int16_t(dy + Random(p, 3) - 1), -2, 2);
    x = Wrap16(int32_t(x) + dx);
    y = Wrap16(int32_t(y) + dy);
    // A diamond of radius h, clipped to keep the outermost rows and columns clear.
    const int32_t h = (size + 1) / 2;
    for (int32_t i = -(size / 2); i <= h; ++i) {
      const int32_t column = int32_t(x) + i;
      if (column < 1 || column > 1022) continue;
      const int32_t reach = h - (i < 0 ? -i : i);
      const int32_t from = std::max<int32_t>(int32_t(y) - reach, 1);
      const int32_t to = std::min<int32_t>(int32_t(y) + reach, 510);
      for (int32_t j = from; j <= to; ++j) SetWorldPixel(p.World, int16_t(column), int16_t(j), 7);
    }
    size = int16_t(size + change);
    if (size >= limit) change = -1;
  } while (size > 1);
}
