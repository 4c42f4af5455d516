#pragma once
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/state/round_state.h"
#include "game/round/tank_sprites.h"
#include "game/state/program.h"
#include "support/game_machine.h"

// Painting and counting world pixels for tests that set up their own terrain,
// and the fixture the tank-action tests share.
inline void FillWorld(Program& p, uint8_t twoPixels) {
  for (int16_t y = 0; y < WorldHeight; ++y) std::memset(WorldRow(p.World, y), twoPixels, WorldRowBytes);
}

inline void FillBox(Program& p, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) SetWorldPixel(p.World, int16_t(x), int16_t(y), colour);
}

inline int CountColour(const Program& p, int x0, int y0, int x1, int y1, uint8_t colour) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += GetWorldPixel(p.World, int16_t(x), int16_t(y)) == colour;
  return n;
}

// A fixture for the tank-action tests: a machine with the world rows and the
// tank sprites in place, and a round state each test sets up itself.
struct TankActionTest : ::testing::Test {
  GameMachine m;
  Program& p = m.p();
  RoundState r;
  void SetUp() override {
    m.AllocateWorld();
    BuildTankSprites(p);
  }
};
