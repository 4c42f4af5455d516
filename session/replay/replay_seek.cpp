#include "session/replay/replay_seek.h"

#include <algorithm>

#include "session/runner.h"
#include "game/state/program.h"

namespace {

// Every other state goes, so the rest span twice the time.
void Thin(ReplaySeeker& s) {
  int kept = 0;
  for (int i = 0; i < s.Used; i += 2) std::swap(s.Slots[size_t(kept++)], s.Slots[size_t(i)]);
  s.Used = kept;
  s.Spacing *= 2;
}

void SaveHere(ReplaySeeker& s, HostRunner& runner, Pc& pc) {
  if (s.Used > 0 && runner.Clock < s.Slots[size_t(s.Used - 1)].State->Clock + s.Spacing) return;
  if (s.Used > 0 && runner.Clock <= s.Slots[size_t(s.Used - 1)].State->Clock) return;
  if (s.Used == int(s.Slots.size())) Thin(s);
  ReplaySeeker::Slot& slot = s.Slots[size_t(s.Used)];
  if (!SaveState(runner, pc, *slot.State)) return;
  slot.NextInput = s.Player.NextInput;
  slot.NextCheckpoint = s.Player.NextCheckpoint;
  ++s.Used;
}

// The latest state at or before `at`, or -1.
int NearestBefore(const ReplaySeeker& s, PitTime at) {
  for (int i = s.Used - 1; i >= 0; --i)
    if (s.Slots[size_t(i)].State->Clock <= at) return i;
  return -1;
}

}  // namespace

ReplaySeeker::ReplaySeeker(ReplayPlayer& player, int slots, PitTime spacing)
    : Player(player), Spacing(spacing), Slots(size_t(std::max(slots, 2))) {}

void SeekReplay(ReplaySeeker& seeker, PitTime at) { seeker.Wanted = at; }

void ReplaySeeker::Waited(HostRunner& runner, Pc& pc) {
  if (Wanted == PitNever) return SaveHere(*this, runner, pc);
  const PitTime at = Wanted;
  Wanted = PitNever;
  FastUntil = at;
  if (at >= runner.Clock) return;
  // Back: from the nearest state before it, or from the start.
  const int i = NearestBefore(*this, at);
  if (i < 0 || WhyNoSavedState(runner, pc) != nullptr || !RestoreState(runner, pc, *Slots[size_t(i)].State)) {
    ++Restarts;
    throw ReplayRestart{};
  }
  Used = i + 1;  // the later ones are made again on the way
  Player.NextInput = Slots[size_t(i)].NextInput;
  Player.NextCheckpoint = Slots[size_t(i)].NextCheckpoint;
  ++Restores;
}

int RunReplaySession(HostRunner& runner, Pc& pc, ReplaySeeker& seeker) {
  SavePc(pc, seeker.Start);
  for (;;) {
    try {
      return RunSession(runner, pc);
    } catch (const ReplayRestart&) {
      // The program's stack is gone; the PC goes back to how it was switched on.
      runner.Game = nullptr;
      RestorePc(pc, seeker.Start);
      runner.Clock = 0;
      seeker.Used = 0;
      seeker.Player.NextInput = seeker.Player.NextCheckpoint = 0;
      seeker.Player.StopFed = false;
    }
  }
}
