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
// The movement rule: a tank centred on (x, y) may face `direction` there
// (turn to it, or move there) when its footprint meets no rock or base wall.
bool TankFootprintFits(const Program& p, int16_t x, int16_t y, uint8_t direction);
// Whether the player's tank may step one pixel in `direction` (diggable dirt
// ahead still counts: it digs first), as UpdateTank decides it.
bool TankMayStep(const Program& p, const RoundState& r, int16_t player, uint8_t direction);
void DigFront(Program& p, int16_t x, int16_t y, int16_t keyBits);
void ClearDirtPixel(Program& p, int16_t x, int16_t y);
