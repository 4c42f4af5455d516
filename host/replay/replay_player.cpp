/*
 * Plays a recorded session back into the emulated PC and checks that it goes the same way.
 * AttachReplay registers one object as both input source and watcher: due inputs are fed in file
 * order through a shared cursor, and waits compare the session's hash with the recorded
 * checkpoints. The first mismatch is remembered, and ReplayOutcome turns the result into a status
 * and a message.
 */
#include "host/replay/replay_player.h"

#include "host/replay/session_hash.h"
#include "state/program.h"

namespace {

void Differ(ReplayPlayer& p, PitTime at) {
  // Only the first difference is kept, since later ones may just follow from it.
  if (p.Differs) return;
  p.Differs = true;
  p.DiffersAt = at;
  p.EndedEarly = true;
}

void Feed(ReplayPlayer& p, Pc& pc, const ReplayInput& in) {
  if (in.Stop) {
    // Set only if nothing had asked to quit before the recorded stop; QuitAt uses it to tell that
    // stop from a quit that came from elsewhere.
    if (!pc.QuitRequested) p.StopFed = true;
    pc.QuitRequested = true;
  } else if (!EnqueueScanByte(pc.Keyboard, in.Byte)) {
    // The recording's controller took this byte.
    Differ(p, in.At);
    pc.QuitRequested = true;
  }
}

}  // namespace

void AttachReplay(HostRunner& runner, ReplayPlayer& player) {
  AddInput(runner, player);
  AddWatcher(runner, player);
}

PitTime ReplayPlayer::NextTime() const {
  return NextInput < File.Inputs.size() ? File.Inputs[NextInput].At : PitNever;
}

void ReplayPlayer::ApplyBeforeStart(HostRunner&, Pc& pc) {
  while (NextInput < File.Inputs.size() && File.Inputs[NextInput].BeforeStart) Feed(*this, pc, File.Inputs[NextInput++]);
}

void ReplayPlayer::ApplyDue(HostRunner&, Pc& pc, PitTime now) {
  while (NextInput < File.Inputs.size() && File.Inputs[NextInput].At <= now) Feed(*this, pc, File.Inputs[NextInput++]);
}

// The recorder took its checkpoint at the first wait at or past its time: so
// must the replay, with the same hash.
void ReplayPlayer::Waited(HostRunner& runner, Pc& pc) {
  if (EndedEarly) return;
  const PitTime now = runner.Clock;
  while (NextCheckpoint < File.Checkpoints.size() && now >= File.Checkpoints[NextCheckpoint].At) {
    const ReplayCheckpoint& cp = File.Checkpoints[NextCheckpoint++];
    // Reaching a checkpoint late is a difference too: one recorded at 1000 fails if the first wait
    // past it is at 1010.
    if (now != cp.At || SessionHash(*runner.Game, now) != cp.Hash) {
      Differ(*this, cp.At);
      pc.QuitRequested = true;
      return;
    }
  }
  if (!File.Complete && NextCheckpoint == File.Checkpoints.size()) {
    // EndedEarly keeps Ended from comparing an end that a cut recording does not have.
    ReachedCut = EndedEarly = true;
    pc.QuitRequested = true;
  } else if (File.Complete && now > File.EndAt) {
    // The recorded program had ended by now.
    Differ(*this, File.EndAt);
    pc.QuitRequested = true;
  }
}

void ReplayPlayer::QuitAt(HostRunner&) {
  if (!StopFed) EndedEarly = true;
}

void ReplayPlayer::Ended(HostRunner& runner, const Pc&, int status) {
  if (EndedEarly || !File.Complete) return;
  // Stopping before a remaining checkpoint is reported at that checkpoint's time.
  if (NextCheckpoint < File.Checkpoints.size()) return Differ(*this, File.Checkpoints[NextCheckpoint].At);
  if (runner.Clock != File.EndAt || status != File.EndStatus || SessionHash(*runner.Game, runner.Clock) != File.EndHash)
    Differ(*this, File.EndAt);
}

int ReplayOutcome(const ReplayPlayer& p, int status, std::string& message) {
  message.clear();
  if (p.Differs) {
    message = p.Path + ": replay differs from the recording at tick " + std::to_string(p.DiffersAt / PitUnitsPerTick);
    return HostStatus::ReplayDiffers;
  }
  if (p.ReachedCut)
    message = p.Path + ": the recording was cut short; replayed to its last checkpoint at tick " +
              std::to_string(p.File.Checkpoints.back().At / PitUnitsPerTick);
  return status;
}
