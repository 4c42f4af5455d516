#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/runner.h"
#include "session/saved_state.h"
#include "session/session_takeover.h"

// --synctest N: at every frame wait of a round the session goes back N frames
// (or as many as it has) and plays them again, comparing the session hash of
// each re-run frame with its first run. The keys of the re-run frames come
// from a log of the key bytes the controller took in them, at the emulated
// times it took them; the session's own inputs and watchers (computer
// players, a replay, a recorder) are taken over and see the first run only.
// The first difference stops the session with the tick and the parts of the
// state that differ. Every buffer is taken when the check is made.
struct SyncTest : TimedInput, SessionWatcher {
  // Goes back `frames` frames at every `every`-th frame (1: every frame); the
  // first `frames` frames of a run, with nothing to go back to, only run.
  explicit SyncTest(int frames, int every = 1);

  int Frames = 0;
  int Every = 1;
  // The states of the frames that are gone back to, by SlotOf.
  std::vector<std::unique_ptr<SavedState>> States;
  std::vector<uint32_t> StateFrame;
  struct FrameRecord {
    uint32_t Frame = 0;
    uint64_t Hash = 0;
    size_t LogAt = 0;  // key bytes logged before this frame's wait
    bool Held = false;
  };
  std::vector<FrameRecord> Records;  // the first run of frame f in f % (Frames + 1)
  KeyByteLog Log;         // the key bytes of first runs, fed again to the frames played again
  TakenSession Taken;  // the session's own inputs and watchers, which see the first run only

  bool Rerunning = false;
  uint32_t RerunUntil = 0;  // the frame whose first run went back
  size_t Replayed = 0;      // next logged byte to feed while re-running
  bool SeenFrame = false;
  uint32_t LastFrame = 0;
  uint64_t Rollbacks = 0;
  uint64_t RerunFrames = 0;
  std::string Failure;  // empty while every re-run frame matched
  std::unique_ptr<SavedState> Scratch;

  PitTime NextTime() const override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void ApplyBeforeStart(HostRunner& runner, Pc& pc) override;
  void Waited(HostRunner& runner, Pc& pc) override;
  void KeyByte(HostRunner& runner, uint8_t byte) override;
  void QuitAt(HostRunner& runner) override;
  void PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) override;
  // A replay's or a recording's checkpoints, on first runs.
  PitTime NextMoment() const override;
  void Moment(HostRunner& runner, Pc& pc) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;
};

// Puts the check in place of every input and watcher the runner has so far.
inline void TakeOverSession(HostRunner& runner, SyncTest& check) { TakeOver(runner, check.Taken, check, check); }
// The status of a run under the check: its own, or SyncDiffers with a line for stderr.
int SyncTestOutcome(const SyncTest& check, int status, std::string& message);
