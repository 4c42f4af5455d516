// Tank sprites, the distance measure and the obstacle probe.
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/round/tank_sprites.h"
#include "support/game_machine.h"

namespace {

// A one-letter name lets the 49-cell table below line up as a picture of the sprite.
constexpr uint8_t T = Transparent;

struct SpriteMachine : GameMachine {
  // The rows must exist before the loop writes to them. Clearing every pixel to 0 gives the probe
  // tests open ground, so a class above 0 can only come from a pixel the test itself places.
  SpriteMachine() {
    AllocateWorld();
    BuildTankSprites(p());
    for (int16_t y = 0; y < WorldHeight; ++y)
      for (int16_t x = 0; x < WorldWidth; ++x) SetWorldPixel(p().World, x, y, 0);
  }
  // Points at 49 cells stored row by row, so row r, column c is index 7 * r + c. The cells belong
  // to the program, so the pointer must not outlive the machine.
  const uint8_t* Sprite(int set, int direction) { return p().Tanks.Sprites[set][direction]; }
  uint8_t Pixel(int16_t x, int16_t y) { return GetWorldPixel(p().World, x, y); }
};

// Counts every cell that is not transparent, colour 0 included, so the all-black sets 3 and 4 give
// the same totals as the coloured ones.
int Footprint(const uint8_t* sprite) {
  int n = 0;
  for (int i = 0; i < 49; ++i) n += sprite[i] != T;
  return n;
}

// Even directions are the straight headings and odd ones the diagonals. Facing right, for example,
// rows 1 to 5 hold 6 + 4 + 6 + 4 + 6 = 26 cells.
TEST(TankSprites, FootprintsAre26Straight22DiagonalInEverySet) {
  SpriteMachine m;
  for (int set = 1; set <= 4; ++set)
    for (int d = 0; d < 8; ++d) EXPECT_EQ(Footprint(m.Sprite(set, d)), d % 2 == 0 ? 26 : 22) << set << "/" << d;
}

TEST(TankSprites, FacingRightHasGunInRow3AndTracksInRows1And5) {
  SpriteMachine m;
  const uint8_t* right = m.Sprite(1, 2);
  const uint8_t expected[49] = {
      T, T, T, T, T, T, T,  //
      1, 1, 1, 1, 1, 1, T,  //
      T, 9, 9, 9, 9, T, T,  //
      T, 9, 9, 14, 14, 14, 14,  //
      T, 9, 9, 9, 9, T, T,  //
      1, 1, 1, 1, 1, 1, T,  //
      T, T, T, T, T, T, T,  //
  };
  for (int i = 0; i < 49; ++i) EXPECT_EQ(right[i], expected[i]) << "row " << i / 7 << " column " << i % 7;
  // Left is its mirror image, column for column.
  const uint8_t* left = m.Sprite(1, 6);
  // Column c of the left sprite comes from column 6 - c of the right one, so the gun tip moves
  // from column 6 to column 0.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) EXPECT_EQ(left[7 * r + c], right[7 * r + 6 - c]) << r << "," << c;
}

TEST(TankSprites, DiagonalHeadingsAreMirrorsOfUpRight) {
  SpriteMachine m;
  const uint8_t* d1 = m.Sprite(1, 1);
  EXPECT_EQ(d1[7 * 1 + 5], 14);  // the barrel points up and to the right
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      // Direction 3 flips the rows, 7 the columns and 5 both. The barrel cell at row 1, column 5
      // thus lands at (5, 5), (1, 1) and (5, 1), given as row and column.
      EXPECT_EQ(m.Sprite(1, 3)[7 * r + c], d1[7 * (6 - r) + c]);
      EXPECT_EQ(m.Sprite(1, 5)[7 * r + c], d1[7 * (6 - r) + 6 - c]);
      EXPECT_EQ(m.Sprite(1, 7)[7 * r + c], d1[7 * r + 6 - c]);
    }
}

TEST(TankSprites, GreenIsBlueRecolouredAndBothMasksAreEqual) {
  SpriteMachine m;
  for (int d = 0; d < 8; ++d)
    for (int i = 0; i < 49; ++i) {
      const uint8_t blue = m.Sprite(1, d)[i];
      const uint8_t green = m.Sprite(2, d)[i];
      // Only track 1 and hull 9 change, to 2 and 10; gun 14 and the transparent cells stay. Sets 3
      // and 4 hold 0 wherever the tank has a cell, which is what lets them erase it.
      EXPECT_EQ(green, blue == 1 ? 2 : blue == 9 ? 10 : blue);
      EXPECT_EQ(m.Sprite(3, d)[i], blue == T ? T : 0);
      EXPECT_EQ(m.Sprite(4, d)[i], m.Sprite(3, d)[i]);
    }
}

// Drawing and erasing touches the footprint only, at even and odd columns alike.
TEST(TankSprites, DrawThenEraseClearsFootprintAndKeepsTheRestOfTheSquare) {
  SpriteMachine m;
  Program& p = m.p();
  for (int16_t cx : {int16_t(300), int16_t(301)})
    for (uint8_t d = 0; d < 8; ++d) {
      // The patterned background covers 9 by 9 pixels, one more on each side than the sprite, so a
      // stray write just outside the square shows up too.
      for (int16_t y = 96; y <= 104; ++y)
        for (int16_t x = int16_t(cx - 4); x <= cx + 4; ++x) SetWorldPixel(p.World, x, y, uint8_t((x * 3 + y) % 16));
      DrawTank(p, cx, 100, 1, d);
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
          const int16_t x = int16_t(cx - 3 + c), y = int16_t(97 + r);
          const uint8_t s = m.Sprite(1, d)[7 * r + c];
          EXPECT_EQ(m.Pixel(x, y), s == T ? (x * 3 + y) % 16 : s);
        }
      // Erasing needs the same centre and direction as the drawing, as the mask covers only that
      // heading's footprint.
      DrawTank(p, cx, 100, 3, d);
      for (int16_t y = 96; y <= 104; ++y)
        for (int16_t x = int16_t(cx - 4); x <= cx + 4; ++x) {
          // On the border r and c are -1 or 7, so the range checks must come before the sprite
          // lookup.
          const int r = y - 97, c = x - (cx - 3);
          const bool inFootprint = r >= 0 && r < 7 && c >= 0 && c < 7 && m.Sprite(1, d)[7 * r + c] != T;
          EXPECT_EQ(m.Pixel(x, y), inFootprint ? 0 : (x * 3 + y) % 16) << cx << " d" << int(d) << " " << x << "," << y;
        }
    }
}

TEST(DistanceMeasure, EuclideanUpTo10ThenTheLargerDifference) {
  SpriteMachine m;
  struct Case {
    int16_t A, B, Expected;
  };
  // The root is cut, not rounded: 7, 7 gives 9 from 9.89. Once either value passes 10 the larger
  // one is returned, so 11, 10 gives 11 although the root would be 14.
  const Case cases[] = {{0, 0, 0},    {0, 6, 6},     {6, 0, 6},   {1, 1, 1},    {3, 4, 5},
                        {4, 3, 5},    {5, 5, 7},     {7, 7, 9},   {5, 10, 11},  {10, 10, 14},
                        {11, 10, 11}, {10, 11, 11},  {11, 0, 11}, {101, 0, 101}, {60, 120, 120}};
  for (const Case& c : cases) EXPECT_EQ(Distance(m.p(), c.A, c.B), c.Expected) << c.A << "," << c.B;
}

// One pixel of the given colour under a footprint cell (row 2, column 3 is hull in every heading).
TEST(ObstacleProbe, HighestClassUnderTheFootprint) {
  struct Case {
    const char* What;
    std::initializer_list<uint8_t> Colours;  // put at footprint cells (3,2), (2,3), (4,3) ...
    uint8_t Expected;
  };
  // Debris followed by dirt still gives 2, which shows that the highest class wins, not the last
  // one met.
  const Case cases[] = {
      {"open space", {}, 0},
      {"dirt 6", {6}, 1},
      {"dirt 8", {8}, 1},
      {"shot head or debris", {12}, 2},
      {"debris and dirt", {12, 6}, 2},
      {"blue track", {1}, 3},
      {"green track", {2}, 3},
      {"blue wall", {9}, 3},
      {"green wall", {10}, 3},
      {"gun", {14}, 3},
      {"rock among the rest", {6, 12, 9, 7}, 4},
  };
  const int cells[][2] = {{3, 2}, {2, 3}, {4, 3}, {3, 4}};  // (column, row), all in every footprint
  for (const Case& c : cases) {
    // A new machine for each case keeps the previous case's colours out of the world.
    SpriteMachine m;
    int k = 0;
    for (uint8_t colour : c.Colours) {
      // The square's top left is the centre minus 3, so cell (3, 2) is world pixel (400, 199). A
      // case can list four colours at most, one for each entry of cells.
      SetWorldPixel(m.p().World, int16_t(400 - 3 + cells[k][0]), int16_t(200 - 3 + cells[k][1]), colour);
      ++k;
    }
    for (uint8_t d = 0; d < 8; ++d)
      EXPECT_EQ(ProbeObstacle(m.p(), 400, 200, d), c.Expected) << c.What << " d" << int(d);
  }
}

// A pixel counts only where the heading has a cell, so the same rock can block one direction and
// leave another free.
TEST(ObstacleProbe, PixelsUnderTransparentCellsAreIgnored) {
  SpriteMachine m;
  Program& p = m.p();
  SetWorldPixel(p.World, 397, 197, 6);  // row 0, column 0: a corner of every heading's square
  EXPECT_EQ(ProbeObstacle(p, 400, 200, 0), 0);
  EXPECT_EQ(ProbeObstacle(p, 400, 200, 2), 0);
  SetWorldPixel(p.World, 400, 197, 7);  // row 0, column 3: the barrel tip facing up, nothing facing right
  EXPECT_EQ(ProbeObstacle(p, 400, 200, 0), 4);
  EXPECT_EQ(ProbeObstacle(p, 400, 200, 2), 0);
  EXPECT_EQ(ProbeObstacle(p, 400, 200, 1), 4);  // the up-right track end sits there too
}

}  // namespace
