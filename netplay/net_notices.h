#pragma once
#include <cstdint>
#include <string>

#include "session/seats.h"

struct Rollback;

// What the window's title says about a session, and when it last changed.
struct NetTitle {
  std::string Text, Base;      // the title; its start, which the figures follow
  uint32_t MadeMs = 0;         // when its figures were last made
  uint64_t Corrections = 0;    // under rollback, as they stood then
  uint32_t StalledSinceMs = 0;  // waiting for the other side's keys; 0 while not
  bool WaitShown = false;       // and for long enough to say so
};

// Every word a network session says to its player (the window's title and
// notices, stderr), in one place.
namespace net_notices {
// The title's start: the seat and the input delay.
std::string TitleBase(Seat seat, uint32_t delay);
// The title with the session's figures; `guesses` under rollback, with
// `corrections` since the title last showed them.
std::string Title(const std::string& base, const Rollback* guesses, uint64_t corrections, uint32_t roundTripMs,
                  bool waiting);
// A line said on stderr as "dredmole: LINE", shown over the picture as a sentence.
std::string AsNotice(const std::string& line);
std::string Paused(Seat by, bool mine);
constexpr const char* WaitingForMachine = "Waiting for the other machine.";
constexpr const char* OtherLeft = "the other player left";
constexpr const char* MachineGone = "the other player's machine stopped answering; the session is over";
std::string OutOfStep(uint32_t tick);
// What the corrections came to, for whoever looks at stderr.
std::string RollbackSummary(const Rollback& r);
// The host's wait for a joiner on `port`, with this machine's addresses.
std::string WaitingOnPort(uint16_t port, const std::string& addresses);
}  // namespace net_notices
