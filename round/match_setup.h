#pragma once

struct Program;
struct RoundState;

// Once per match: statistics and wins cleared, round 1, bases placed.
void PrepareMatch(Program& p, RoundState& r);
// Before every round: tanks on their bases, full, every slot free.
void ResetRound(Program& p, RoundState& r);
// The two walled bases into the world, entrances left as they are.
void DrawBases(Program& p, RoundState& r);

// The bases as drawn are kept when they lie more than 100 apart.
bool BasesFarEnoughApart(const Program& p, const RoundState& r);
