// The computer player on the headless host: whole matches against an idle
// tank, against each other and between the levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/computer_matches.h"

namespace {

constexpr PitTime Minute = PitFromMilliseconds(60000);

DateTime ClockNumber(int n) { return DateTime{1992, 3, 14, uint8_t(8 + n % 12), uint8_t(n * 7 % 60), uint8_t(n * 13 % 60), 0}; }

TEST(ComputerPlayer, Explore) {
  for (int n = 0; n < 6; ++n) {
    if (std::getenv("CN") && std::atoi(std::getenv("CN")) != n) continue;
    const ComputerRun run = RunComputerMatches(ComputerLevel::None, ComputerLevel::Normal, ClockNumber(n), 1, (std::getenv("LIM") ? std::atoi(std::getenv("LIM")) : 2400) * Minute / 60);
    for (const auto& m : run.Matches) {
      std::printf("clock %d: %d-%d rounds:", n, m.Wins[1], m.Wins[2]);
      for (const auto& r : m.Rounds) std::printf(" [w%d %u frames still %u hits %d]", r.Winner, r.Frames, r.LongestStill[2], r.ShotsHit[2]);
      std::printf("\n");
    }
  }
}

void Print(const char* what, int n, const ComputerRun& run) {
  for (const auto& m : run.Matches) {
    std::printf("%s %d: %d-%d rounds:", what, n, m.Wins[1], m.Wins[2]);
    for (const auto& r : m.Rounds)
      std::printf(" [w%d %u still %u/%u hits %d/%d]", r.Winner, r.Frames, r.LongestStill[1], r.LongestStill[2], r.ShotsHit[1], r.ShotsHit[2]);
    std::printf("\n");
  }
}

TEST(ComputerPlayer, Duel) {
  const char* lv = std::getenv("LV");
  const ComputerLevel a = ComputerLevel(lv ? lv[0] - '0' : 2), b = ComputerLevel(lv ? lv[1] - '0' : 2);
  for (int n = 0; n < 20; ++n) {
    if (std::getenv("CN") && std::atoi(std::getenv("CN")) != n) continue;
    const ComputerRun run = RunComputerMatches(a, b, ClockNumber(n), 1, (std::getenv("LIM") ? std::atoi(std::getenv("LIM")) : 2400) * Minute / 60);
    Print("duel", n, run);
  }
}

}  // namespace
