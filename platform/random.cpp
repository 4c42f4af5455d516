/*
 * Each draw advances the 64-bit state and scrambles its previous value into 32 bits; seeding and
 * bounded draws both build on that step.
 */
#include "platform/random.h"

void SeedRandom(RandomSource& r, uint32_t seed) {
  r.State = 0;
  NextRandom32(r);
  r.State += seed;
  NextRandom32(r);
}

uint32_t NextRandom32(RandomSource& r) {
  const uint64_t old = r.State;
  r.State = old * RandomSource::Multiplier + RandomSource::Increment;
  const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = uint32_t(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int16_t Random(RandomSource& r, int16_t n) {
  if (n <= 0) return 0;
  // Rejection keeps every value equally likely: drop the top partial range.
  const uint32_t bound = uint32_t(n);
  // This is 2^32 mod bound: for n = 10 it is 6, so draws 0 to 5 are rejected.
  const uint32_t threshold = uint32_t(-bound) % bound;
  for (;;) {
    const uint32_t x = NextRandom32(r);
    if (x >= threshold) return int16_t(x % bound);
  }
}
