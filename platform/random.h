#pragma once
#include <cstdint>

// The program's one random source: PCG32 (XSH-RR, O'Neill 2014) with a fixed
// stream, so a given seed gives the same game on every machine and compiler.
struct RandomSource {
  uint64_t State = 0;
  static constexpr uint64_t Multiplier = 6364136223846793005ULL;
  static constexpr uint64_t Increment = 1442695040888963407ULL;  // fixed stream
};

void SeedRandom(RandomSource& r, uint32_t seed);
uint32_t NextRandom32(RandomSource& r);
// An unbiased integer 0..n-1; 0 when n is 0 or less.
int16_t Random(RandomSource& r, int16_t n);
