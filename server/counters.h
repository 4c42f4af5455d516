#pragma once
#include <cstdint>

#include "meet/meet_message.h"

// What the server has done since it started, for its operator: counted where
// it happens, read by the metrics page.
namespace meet {

struct Counters {
  uint64_t RoomsOpened = 0;  // also each room's number in the log
  uint64_t RoomsEnded = 0;
  uint64_t RelayedBytes = 0;
  uint64_t RelayedDatagrams = 0;
  uint64_t Refusals[LastRefusal + 1] = {};  // by Refusal
  uint64_t CutOffs = 0;                     // addresses cut off for guessing
  uint64_t Redirects = 0;                   // askers sent to the server of their room
  uint64_t QuickMatches = 0;                // rooms that a quick match paired
};

// A refusal's name in the log and the metrics.
inline const char* RefusalName(uint8_t why) {
  constexpr const char* Names[] = {"other",   "wrong_code",   "full",         "too_many",          "cut_off",
                                   "ended",   "version",      "from_address", "rooms_from_address", "stopping"};
  static_assert(sizeof Names / sizeof Names[0] == LastRefusal + 1, "a name for every refusal");
  return why <= LastRefusal ? Names[why] : Names[0];
}

}  // namespace meet
