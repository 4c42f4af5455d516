#pragma once

struct Program;
struct RoundState;
struct FrameTrace;

// The game itself: rounds on the finished world until three wins or Esc.
void PlayMatch(Program& p);

// The pieces of PlayMatch, for running a round or a single frame on a prepared state.
// One frame: keys, tanks, shots, views, erase, countdown, debris, meters, tick wait, marker.
// A test may hand in a trace that notes the steps in order.
void PlayFrame(Program& p, RoundState& r, FrameTrace* trace = nullptr);
// Set-up, intro, frames until the round is over, after-image and scoring.
void PlayRound(Program& p, RoundState& r, FrameTrace* trace = nullptr);
// The after-image and the scoring that close a round.
void FinishRound(Program& p, RoundState& r);
