#pragma once
#include <cstdint>

#include "game/state/world_gen_state.h"

struct Program;

// Carries the world forward until it is complete or a key arrives (left in LastKey).
void GenerateWorld(Program& p);
void StampRockBlob(Program& p, int16_t x, int16_t y, int16_t limit);
