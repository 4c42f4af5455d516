#pragma once
#include <cstdint>

#include "platform/time.h"

struct Program;

// The fingerprint a replay checks at its checkpoints: the match state the soak
// hashes (world, round, score, screen), the random source and the clock.
uint64_t SessionHash(const Program& program, PitTime clock);
