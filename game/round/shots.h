/*
 * Declares the steps that fire, move, paint and wipe both tanks' shots.
 */
#pragma once
#include <cstdint>

struct Program;
struct RoundState;

void FireShot(Program& p, RoundState& r, int16_t player);
void MoveShots(Program& p, RoundState& r);
void DrawShots(Program& p, RoundState& r);
void EraseShots(Program& p, RoundState& r);
