#pragma once
#include <cstdint>

struct Program;
struct RoundState;

// A base's centre is drawn at x BaseLeastX + Random(BaseSpreadX), y
// BaseLeastY + Random(BaseSpreadY), the two more than BasesApart apart; its
// walls stand BaseWall from it.
constexpr int16_t BaseLeastX = 160, BaseSpreadX = 704, BaseLeastY = 160, BaseSpreadY = 192;
constexpr int16_t BasesApart = 100, BaseWall = 17;

// Once per match: statistics and wins cleared, round 1, bases placed.
void PrepareMatch(Program& p, RoundState& r);
// Before every round: tanks on their bases, full, every slot free.
void ResetRound(Program& p, RoundState& r);
// The two walled bases into the world, entrances left as they are.
void DrawBases(Program& p, RoundState& r);

// The bases as drawn are kept when they lie more than BasesApart apart.
bool BasesFarEnoughApart(const Program& p, const RoundState& r);
