#pragma once

struct Program;
struct RoundState;

// The text-mode box with round number and scores, animated for 3.2 seconds.
void RoundIntro(Program& p);
// The whole world in miniature with both bases and the PRESS ANY KEY banner.
void MatchEndMap(Program& p, RoundState& r);
