// Whole matches with random keys for both players: the state stays in range
// after every frame, and a seed always plays the same game.
#include <gtest/gtest.h>

#include "apps/soak/soak.h"

namespace {

TEST(Soak, RandomMatchesStayInRangeAndRepeat) {
  const SoakResult first = RunSoak(20261222, 30);
  EXPECT_EQ(first.Problem, "");
  EXPECT_EQ(first.Status, 0);
  EXPECT_EQ(first.Matches, 30);
  EXPECT_GT(first.Frames, 3000u);
  const SoakResult second = RunSoak(20261222, 30);
  EXPECT_EQ(second.FinalHash, first.FinalHash);
  EXPECT_EQ(second.Frames, first.Frames);
  // The same in release and sanitizer builds and with GCC and Clang: a change
  // here means the game plays differently (intended changes update the value).
  EXPECT_EQ(first.FinalHash, 0x03889defa6282b53ull);
  EXPECT_EQ(first.Frames, 29705u);
}

}  // namespace
