#pragma once
#include <cstdint>
#include <vector>

#include "session/options.h"
#include "platform/clock.h"
#include "platform/time.h"
#include "apps/ladder/scripted_tanks.h"

// Whole matches on the headless host with the computer or a scripted player
// at either tank (a tank left to nobody stays idle), summed up per round and per match.
enum class RoundEnd : uint8_t { Unfinished, Hits, Dry };
struct ComputerRound {
  int Winner = 0;           // 1, 2, or 0 when no tank was destroyed
  RoundEnd EndedBy = RoundEnd::Unfinished;  // how the loser was destroyed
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

// Who drives a tank: a computer level, or else a script (Script::None: nobody).
struct Player {
  ComputerLevel Level = ComputerLevel::None;
  Script Kind = Script::None;
};
constexpr uint32_t FramesPerMinute = 1092;  // 18.2 frames a second

// Plays `matches` matches (or stops at `limit` of emulated time) from the
// program's start on the given clock, which also seeds the world.
// With `timing`, every decision of the computer is timed into it.
ComputerRun RunSeats(Player blue, Player green, DateTime clock, int matches, PitTime limit, bool record = false,
                     DecisionClock* timing = nullptr);
ComputerRun RunComputerMatches(ComputerLevel blue, ComputerLevel green, DateTime clock, int matches,
                               PitTime limit, bool record = false);
// The same session again from its recorded key bytes alone, with no computer playing.
ComputerRun ReplayComputerMatches(const std::vector<ComputerRun::KeyByte>& recording, DateTime clock, int matches,
                                  PitTime limit);
// The clock (and so the world) of the ladder's world number n.
DateTime LadderWorld(int n);
