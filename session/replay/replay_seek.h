#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "session/replay/replay_player.h"
#include "session/saved_state.h"
#include "platform/pc_state.h"

// Jumps in a replay. While it plays, the whole session is saved every few
// seconds at a frame wait (a bounded set of preallocated states; when they are
// all used, every other one goes and the spacing doubles). A jump to an
// earlier time restores the nearest state before it, puts the replay's
// position back with it and runs forward at full speed; a later time just runs
// forward at full speed. Where no state can serve (before the first round, or
// with the program outside a round's frames), the replay starts again from
// the beginning and runs forward: the jump throws ReplayRestart, which
// RunReplaySession catches.
struct ReplaySeeker : SessionWatcher {
  explicit ReplaySeeker(ReplayPlayer& player, int slots = 24, PitTime spacing = 5 * PitHz);

  ReplayPlayer& Player;
  PitTime Spacing;
  struct Slot {
    std::unique_ptr<SavedState> State = std::make_unique<SavedState>();
    size_t NextInput = 0;
    size_t NextCheckpoint = 0;
  };
  std::vector<Slot> Slots;
  int Used = 0;                  // slots in time order, 0..Used-1
  SavedPc Start;                 // the PC as it was switched on
  PitTime Wanted = PitNever;     // a jump asked for and not yet made
  PitTime FastUntil = 0;         // the host runs at full speed until the clock is here
  uint64_t Restores = 0, Restarts = 0;

  void Waited(HostRunner& runner, Pc& pc) override;
};

// Thrown out of the program to start the replay again (never derived from std::exception).
struct ReplayRestart {};

// A jump to emulated time `at` (0: the start); it happens at the next wait.
void SeekReplay(ReplaySeeker& seeker, PitTime at);
// Runs the session, starting it again as often as a jump asks.
int RunReplaySession(HostRunner& runner, Pc& pc, ReplaySeeker& seeker);
