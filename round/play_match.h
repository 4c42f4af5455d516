#pragma once

struct Program;

// The game itself: rounds on the finished world until three wins or Esc.
void PlayMatch(Program& p);
