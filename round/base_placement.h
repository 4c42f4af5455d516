#pragma once

struct Program;
struct RoundState;

// The bases as drawn are kept when they lie more than 100 apart.
bool BasesFarEnoughApart(const Program& p, const RoundState& r);
