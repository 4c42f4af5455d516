#pragma once
#include <cstdint>

struct Program;
struct RoundState;

// Screen offsets of the attribute byte of each view's top-left cell, by player.
inline constexpr int16_t ViewOffset[3] = {0, 323, 403};

void DrawPanel(Program& p);
// 38 bytes x 71 rows into a view's attribute bytes: the world, or static noise.
void CopyView(Program& p, int16_t column, int16_t top, int16_t offset, bool staticNoise);
void DrawMeter(Program& p, RoundState& r, int16_t player, int16_t meter);
void UpdateEnergyMeters(Program& p, RoundState& r);
