#pragma once
#include <cstdint>

struct Program;
struct RoundState;

// Direction keys that apply in an update, as a sum of these bits.
constexpr int16_t KeyBitUp = 1, KeyBitRight = 2, KeyBitDown = 4, KeyBitLeft = 8;

// One frame of a live tank: running cost, fire, steer, dig or move, refuel.
void UpdateTank(Program& p, RoundState& r, int16_t player);
// Whether the player's view shows static in this frame.
bool UpdateStatic(Program& p, RoundState& r, int16_t player);
void DigFront(Program& p, int16_t x, int16_t y, int16_t keyBits);
void ClearDirtPixel(Program& p, int16_t x, int16_t y);
