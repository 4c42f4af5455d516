#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "apps/ladder/computer_matches.h"

// One line of the ladder: a subject (a computer level) against an opponent
// (another level or a script) on a run of worlds, in both seats unless
// the two are the same, when the subject is BLUE.
struct Pairing {
  Player Subject, Opponent;
  bool BothSeats() const { return Subject.Level != Opponent.Level || Opponent.Kind != Script::None; }
};

struct PairingScore {
  int Matches = 0, Wins = 0, Sweeps = 0;  // sweeps: 3-0 with every round by hits
  int Unfinished = 0;                     // matches the time limit cut short
  int RoundsWonByHits = 0, RoundsLostByHits = 0, SubjectDry = 0, OpponentDry = 0;
  uint64_t MatchFrames = 0;
  uint32_t LongestRound = 0;   // frames
  int LongRounds = 0;          // rounds over five minutes
  int LongestRoundWorld = -1, LongestRoundSeat = 0;  // where the subject played it
  uint32_t LongestStill = 0;   // frames, any tank a computer drives
};

// Adds one match, the subject at tank `subjectSeat`.
void ScoreMatch(PairingScore& s, const Pairing& pairing, int world, int subjectSeat, const ComputerMatch& m);
// Plays every pairing on worlds first .. first+worlds-1, at most `threads` matches at once.
// With `timing`, every decision of every computer in every match is timed into it.
std::vector<PairingScore> PlayLadder(const std::vector<Pairing>& pairings, int first, int worlds, int threads,
                                     DecisionClock* timing = nullptr);
// The levels against each other and each against every script.
std::vector<Pairing> FullLadder();
void PrintLadder(std::FILE* out, const std::vector<Pairing>& pairings, const std::vector<PairingScore>& scores,
                 int first, int worlds);
// Worlds the levels were tuned on; the table is played on others.
constexpr int TuningWorlds = 60, HeldOutFirst = 100;
// Matches end in at most this much emulated time.
constexpr PitTime LadderMatchLimit = PitFromMilliseconds(30 * 60 * 1000);
