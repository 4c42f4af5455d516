/*
 * Drives a run from a recording and checks that it goes the same way. The runner gets the player
 * twice: as an input it feeds the recorded bytes and stop, as a watcher it compares fingerprints
 * at the checkpoints and the finish. Both roles share the cursors NextInput and NextCheckpoint,
 * which only move forward. ReplayOutcome turns what was found into a status and message after the
 * run.
 */
#include "session/replay/replay_player.h"

#include <algorithm>

#include "session/fingerprint.h"
#include "game/state/program.h"

namespace {

std::string TickOf(PitTime at) { return "tick " + std::to_string(at / PitUnitsPerTick); }

// Keeps the first difference only, as later ones may just follow from it. `pc` is null when the
// program has already ended and there is nothing left to stop.
void Differ(ReplayPlayer& p, Pc* pc, PitTime at, std::string what) {
  if (pc != nullptr) pc->QuitRequested = true;
  if (p.Differs) return;
  p.Differs = true;
  p.DiffersAt = at;
  p.WhatDiffers = std::move(what);
  p.EndedEarly = true;
}

void Feed(ReplayPlayer& p, Pc& pc, const ReplayInput& in) {
  if (in.Stop) {
    // Must be tested before the flag is set: a stop already requested by the viewer is not
    // credited to the recording.
    if (!pc.QuitRequested) p.StopFed = true;
    pc.QuitRequested = true;
  } else if (!EnqueueScanByte(pc.Keyboard, in.Byte)) {
    Differ(p, &pc, in.At, "a key byte the recording's keyboard took and this one could not");
  }
}

// Scores are left out, since the replay neither feeds nor compares them.
bool AllFed(const ReplayPlayer& p) {
  return p.NextInput == p.File.Inputs.size() && p.NextCheckpoint == p.File.Checkpoints.size();
}

uint64_t Fingerprint(const Program& game) { return StateFingerprint(game, game.ActiveRound); }

}  // namespace

void AttachReplay(HostRunner& runner, ReplayPlayer& player) {
  AddInput(runner, player);
  AddWatcher(runner, player);
}

PitTime LastRecordTime(const ReplayFile& f) {
  if (f.Complete) return f.EndAt;
  PitTime last = f.Checkpoints.empty() ? 0 : f.Checkpoints.back().At;
  if (!f.Inputs.empty()) last = std::max(last, f.Inputs.back().At);
  if (!f.Scores.empty()) last = std::max(last, f.Scores.back().At);
  return last;
}

PitTime ReplayPlayer::NextTime() const {
  return NextInput < File.Inputs.size() ? File.Inputs[NextInput].At : PitNever;
}

void ReplayPlayer::ApplyBeforeStart(HostRunner&, Pc& pc) {
  while (NextInput < File.Inputs.size() && File.Inputs[NextInput].BeforeStart) Feed(*this, pc, File.Inputs[NextInput++]);
}

// A stop that came as a wait began waits for one: the program has first run
// on the keys of its time, as it did in the recording.
void ReplayPlayer::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  while (NextInput < File.Inputs.size() && File.Inputs[NextInput].At <= now) {
    const ReplayInput& in = File.Inputs[NextInput];
    // Returns without moving NextInput, so this stop and whatever follows it stay due until a call
    // made as a wait begins.
    if (in.Stop && in.AtWaitStart && !runner.AtWaitStart) return;
    ++NextInput;
    Feed(*this, pc, in);
  }
}

PitTime ReplayPlayer::NextMoment() const {
  // After an early end no more checkpoints are announced, so a stopped run is not compared
  // further.
  return !EndedEarly && NextCheckpoint < File.Checkpoints.size() ? File.Checkpoints[NextCheckpoint].At : PitNever;
}

// The recorder took its checkpoint as the clock reached its time: so does the replay.
void ReplayPlayer::Moment(HostRunner& runner, Pc& pc) {
  const ReplayCheckpoint& cp = File.Checkpoints[NextCheckpoint++];
  if (runner.Clock != cp.At || Fingerprint(*runner.Game) != cp.Hash) Differ(*this, &pc, cp.At, "the state");
}

void ReplayPlayer::Waited(HostRunner& runner, Pc& pc) {
  if (EndedEarly) return;
  if (!File.Complete && AllFed(*this)) {
    // EndedEarly also keeps Ended from comparing an end that a cut-short file does not hold.
    ReachedCut = EndedEarly = true;
    pc.QuitRequested = true;
  } else if (File.Complete && runner.Clock > File.EndAt) {
    // Only a clock past EndAt counts; at EndAt itself the program may still be about to end.
    Differ(*this, &pc, File.EndAt, "the end time (the recorded program had ended; this one runs on)");
  }
}

void ReplayPlayer::QuitAt(HostRunner&) {
  // A quit that the recording did not feed came from elsewhere, so the end is not compared.
  if (!StopFed) EndedEarly = true;
}

void ReplayPlayer::Ended(HostRunner& runner, const Pc&, int status) {
  if (EndedEarly || !File.Complete) return;
  // The time is compared before the status and state, so a run of the wrong length is reported as
  // that.
  if (runner.Clock != File.EndAt || NextCheckpoint < File.Checkpoints.size())
    return Differ(*this, nullptr, File.EndAt,
                  "the end time (recorded " + TickOf(File.EndAt) + ", replayed " + TickOf(runner.Clock) + ")");
  if (status != File.EndStatus)
    return Differ(*this, nullptr, File.EndAt,
                  "the exit status (recorded " + std::to_string(File.EndStatus) + ", replayed " +
                      std::to_string(status) + ")");
  if (Fingerprint(*runner.Game) != File.EndHash) Differ(*this, nullptr, File.EndAt, "the state at the end");
}

int ReplayOutcome(const ReplayPlayer& p, int status, std::string& message) {
  message.clear();
  if (p.Differs) {
    message = p.Path + ": replay differs from the recording at " + TickOf(p.DiffersAt) + ": " + p.WhatDiffers;
    // A difference replaces the program's own exit status; a cut-short recording keeps it.
    return HostStatus::ReplayDiffers;
  }
  if (p.ReachedCut)
    message = p.Path + ": the recording was cut short; replayed all it holds, to " + TickOf(LastRecordTime(p.File));
  return status;
}
