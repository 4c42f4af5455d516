#pragma once
#include <cstdint>

// Score and statistics of the current or last match, per player [1], [2].
struct MatchRecord {
  int16_t RoundNumber = 0;
  int16_t Wins[3] = {};
  int16_t ShotsFired[3] = {};
  int16_t ShotsHit[3] = {};
  int16_t MetersDug[3] = {};
  int16_t MetersTravelled[3] = {};
  bool Alive[3] = {};
};
