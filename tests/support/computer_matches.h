#pragma once
#include <cstdint>
#include <vector>

#include "host/options.h"
#include "platform/time.h"

// Whole matches on the headless host with the computer at either tank (a
// tank left to a person stays idle), summed up per round and per match.
struct ComputerRound {
  int Winner = 0;           // 1, 2, or 0 when no tank was destroyed
  uint32_t Frames = 0;
  uint32_t LongestStill[3] = {};  // frames a live tank stood still away from the bases
  int16_t ShotsHit[3] = {};       // of the whole match up to this round's end
};
struct ComputerMatch {
  int Wins[3] = {};
  std::vector<ComputerRound> Rounds;
};
struct ComputerRun {
  std::vector<ComputerMatch> Matches;
  int Status = -1;
  uint64_t FinalHash = 0;   // of the last frame's match state
  uint64_t KeyBytes = 0;    // bytes the computer sent
  struct KeyByte {
    PitTime At;
    uint8_t Byte;
  };
  std::vector<KeyByte> Recording;  // every key byte of the session, when asked for
};

// Plays `matches` matches (or stops at `limit` of emulated time) from the
// program's start on the given clock, which also seeds the world.
ComputerRun RunComputerMatches(ComputerLevel blue, ComputerLevel green, DateTime clock, int matches,
                               PitTime limit, bool record = false);
// The same session again from its recorded key bytes alone, with no computer playing.
ComputerRun ReplayComputerMatches(const std::vector<ComputerRun::KeyByte>& recording, DateTime clock, int matches,
                                  PitTime limit);
