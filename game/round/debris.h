#pragma once
#include <cstdint>

struct Program;
struct RoundState;

void SpawnDebrisBurst(Program& p, RoundState& r, int16_t x, int16_t y, int16_t lifetime, int16_t count);
void UpdateDebris(Program& p, RoundState& r);
// Only the first destruction of a round counts.
void DestroyTank(Program& p, RoundState& r, int16_t player, int16_t x, int16_t y);
