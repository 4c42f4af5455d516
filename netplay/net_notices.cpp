/*
 * Builds the texts a session shows in its title, over its picture and on stderr, purely from the
 * values passed in. Title appends the figures to an unchanged base each time, so old figures never
 * pile up.
 */
#include "netplay/net_notices.h"

#include <cctype>
#include <cstdio>

#include "netplay/rollback.h"

namespace net_notices {

namespace {


}  // namespace

// Only a delay of 1 gets the singular; 0 reads "0 ticks".
std::string TitleBase(Seat seat, uint32_t delay) {
  return std::string("DREDMOLE - ") + SeatName(seat) + ", input delay " + std::to_string(delay) +
         (delay == 1 ? " tick" : " ticks");
}

std::string Title(const std::string& base, const Rollback* guesses, uint64_t corrections, uint32_t roundTripMs,
                  bool waiting) {
  // The longest rollback text, with both numbers at their maximum, takes 61 characters and its
  // terminator.
  char figures[96];
  if (guesses)
    std::snprintf(figures, sizeof figures, ", rollback, %u ms, %llu corrections/s", unsigned(roundTripMs),
                  static_cast<unsigned long long>(corrections));
  else
    std::snprintf(figures, sizeof figures, ", lockstep, %u ms", unsigned(roundTripMs));
  return base + figures + (waiting ? " - waiting for the other machine" : "");
}

std::string AsNotice(const std::string& line) {
  std::string text = line;
  // The cast matters: toupper is undefined for a negative char other than EOF.
  if (!text.empty()) text[0] = char(std::toupper(uint8_t(text[0])));
  return text + ".";
}

std::string Paused(Seat by, bool mine) {
  return std::string("Paused by ") + SeatName(by) + (mine ? " (this machine)" : " (the other player)") +
         ". Press Pause to go on.";
}

// Fingerprints are taken only every Lockstep::HashEvery ticks, so the states may have parted
// before this tick.
std::string OutOfStep(uint32_t tick) {
  return "the two machines went out of step at tick " + std::to_string(tick) + " (their states differ); the session stops";
}

std::string RollbackSummary(const Rollback& r) {
  char line[224];
  // Ends in a newline because it goes to WriteError as it is. With no jumps the average is 0.0
  // instead of a division by zero; a sum of 30 over 4 jumps gives 7.5.
  std::snprintf(line, sizeof line,
                "dredmole: rollback: %llu corrections, %llu ticks played again, the other tank moved %.1f pixels a "
                "correction; %llu ticks held back, %llu ms in all\n",
                static_cast<unsigned long long>(r.Corrections), static_cast<unsigned long long>(r.RerunTicks),
                r.Jumps ? double(r.JumpSum) / double(r.Jumps) : 0.0, static_cast<unsigned long long>(r.HeldTicks),
                static_cast<unsigned long long>(r.HeldMs));
  return line;
}

// Already ends in a full stop, so AsNotice would double it.
std::string WaitingOnPort(uint16_t port, const std::string& addresses) {
  return "Waiting for the other player on port " + std::to_string(port) + " (this machine: " + addresses +
         "). Close the window to stop.";
}

}  // namespace net_notices
