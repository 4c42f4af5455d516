#pragma once
#include <cstdint>

struct Program;
struct WorldMap;

// The eight headings of both tanks and their erase masks, and the distance table.
void BuildTankSprites(Program& p);
// Euclidean (rounded down) up to 10 in both, otherwise the larger difference.
int16_t Distance(const Program& p, int16_t a, int16_t b);
void PutWorldSprite(Program& p, int16_t x, int16_t y, const uint8_t* sprite);
void DrawTank(Program& p, int16_t x, int16_t y, uint8_t set, uint8_t direction);
uint8_t ProbeObstacle(const Program& p, int16_t x, int16_t y, uint8_t direction);
