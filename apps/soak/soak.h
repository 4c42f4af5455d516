#pragma once
#include <cstdint>
#include <string>

// Plays whole matches headless with seeded random key streams for both
// players, checking after every frame that the match state stays in range.
struct SoakResult {
  int Matches = 0;
  uint64_t Frames = 0;
  uint64_t FinalHash = 0;  // of the last match's final state
  std::string Problem;     // the first broken rule, with the frame it broke in
  int Status = -1;
};

SoakResult RunSoak(uint32_t seed, int matches);
