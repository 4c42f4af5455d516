#include "round/play_match.h"

#include "shell/program.h"

// Stand-in until the rounds exist: an empty match with both tanks intact.
void PlayMatch(Program& p) {
  p.Match = MatchRecord{};
  p.Match.RoundNumber = 1;
  p.Match.Alive[1] = p.Match.Alive[2] = true;
}
