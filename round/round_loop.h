#pragma once

struct Program;
struct RoundState;

// The pieces of PlayMatch, for running a round or a single frame on a prepared state.
// One frame: keys, tanks, shots, views, erase, countdown, debris, meters, tick wait, marker.
void PlayFrame(Program& p, RoundState& r);
// Set-up, intro, frames until the round is over, after-image and scoring.
void PlayRound(Program& p, RoundState& r);
// The after-image and the scoring that close a round.
void FinishRound(Program& p, RoundState& r);
