// The computer's look ahead: candidate moves played a few frames on by the
// round's rules for turning, stepping and shots, on open ground.
#include <gtest/gtest.h>

#include "ai/lookahead.h"
#include "ai/tank_brain.h"
#include "support/world_paint.h"

namespace {

struct Lookahead : TankActionTest {
  void SetUp() override {
    TankActionTest::SetUp();
    FillWorld(p, 0x00);
  }
};

// Tank 0 at (400, 200); the other tank and the shots as each case puts them.
LookaheadInput Duel2(int16_t ox, int16_t oy, uint8_t myDirection, uint8_t otherDirection) {
  LookaheadInput in;
  in.Start.Tanks[0] = DuelTank{400, 200, myDirection, false, 0};
  in.Start.Tanks[1] = DuelTank{ox, oy, otherDirection, true, 0};
  in.Hold = 1;
  in.Frames = 12;
  in.GoalX = 400;
  in.GoalY = 200;
  return in;
}

TEST_F(Lookahead, PlaysOutWhoHitsFirst) {
  struct Case {
    const char* Name;
    LookaheadInput In;
    uint8_t Keys;
    bool Dealt, Taken;
  };
  LookaheadInput shotComing = Duel2(600, 330, 2, 4);      // far off, out of line
  shotComing.Start.Shots[1][0] = DuelShot{400, 160, 4};  // 40 px above, flying down
  LookaheadInput camper = Duel2(430, 194, 2, 6);          // facing along row 194, firing
  camper.Other.Fires = true;
  LookaheadInput facing = Duel2(440, 200, 2, 2);          // on its row, facing away
  facing.Other.Reacts = 2;
  const Case cases[] = {
      {"standing in a shot's way", shotComing, 0, false, true},
      {"stepping out of it", shotComing, KeyBit::Right, false, false},
      {"staying off a camper's row", camper, 0, false, false},
      {"stepping onto it", camper, KeyBit::Up, false, true},
      {"firing first along a row", facing, KeyBit::Fire, true, false},
  };
  for (const Case& c : cases) {
    const Outcome o = PlayOut(p, c.In, c.Keys);
    EXPECT_EQ(o.HitsDealt > 0, c.Dealt) << c.Name;
    EXPECT_EQ(o.HitsTaken > 0, c.Taken) << c.Name;
  }
}

// With the move it meant getting hit, it takes one that is not; with none
// better, it keeps the move it meant.
TEST_F(Lookahead, ChoosesAMoveThatIsNotHit) {
  LookaheadInput in = Duel2(600, 330, 2, 4);
  in.Start.Shots[1][0] = DuelShot{400, 160, 4};
  in.PreferredKeys = KeyBit::Up;
  const LookaheadChoice c = ChooseByLookahead(p, in);
  EXPECT_TRUE(c.Matters);
  EXPECT_GT(c.Preferred.HitsTaken, 0);
  EXPECT_EQ(c.Best.HitsTaken, 0);
  EXPECT_NE(c.Keys, in.PreferredKeys);

  LookaheadInput calm = Duel2(600, 330, 2, 4);
  calm.PreferredKeys = KeyBit::Left;
  const LookaheadChoice k = ChooseByLookahead(p, calm);
  EXPECT_EQ(k.Keys, KeyBit::Left);
}

}  // namespace
