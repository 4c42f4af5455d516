#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/runner.h"

// A session taken over: one part stands in on the runner for the session's own
// inputs and watchers (computer players, a script, a replay, a recording) and
// decides what they see of a session that goes back in time (a rollback's
// confirmed view, the synctest). It runs them through the runner's own loops
// (NextTimeOf, ApplyDueOf, ApplyBeforeStartOf, NextMomentOf, TakeMomentsOf).
struct TakenSession {
  std::vector<TimedInput*> Inputs;
  std::vector<SessionWatcher*> Watchers;
};

// Moves the runner's inputs and watchers into `taken`, all but `keep` and
// `keepWatcher` (which stay), and puts the stand-in in their place.
void TakeOver(HostRunner& runner, TakenSession& taken, TimedInput& standIn, SessionWatcher& standInWatcher,
              const TimedInput* keep = nullptr, const SessionWatcher* keepWatcher = nullptr);

// The key bytes the controller took, each at its emulated time: a ring
// indexed by the count of bytes logged, holding the latest Capacity() of them.
// Its buffer is taken when it is made.
struct KeyByteLog {
  struct Entry {
    PitTime At = 0;
    uint8_t Byte = 0;
  };
  std::vector<Entry> Ring;
  size_t Logged = 0;

  explicit KeyByteLog(size_t capacity) : Ring(capacity) {}
  void Add(PitTime at, uint8_t byte) { Ring[Logged++ % Ring.size()] = {at, byte}; }
  const Entry& operator[](size_t count) const { return Ring[count % Ring.size()]; }
  size_t Capacity() const { return Ring.size(); }
};
