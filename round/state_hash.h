#pragma once
#include <cstdint>

struct Program;
struct RoundState;

// One 64-bit fingerprint of everything a match holds (world map, round state,
// match record) and of the screen memory. Field by field, so padding never
// counts and the value is the same on every compiler and build type.
uint64_t HashMatchState(const Program& p, const RoundState* round);
