#pragma once
#include <string>

#include "session/replay/replay_format.h"
#include "session/runner.h"

// --replay: feeds a recording's key bytes and stop at their emulated times
// and compares the state fingerprint at each of its checkpoints. A
// difference, or a program that outlives its recording, stops the run. A
// recording that was cut short plays every record it holds and ends there.
struct ReplayPlayer : TimedInput, SessionWatcher {
  ReplayFile File;
  std::string Path;
  size_t NextInput = 0;
  size_t NextCheckpoint = 0;
  bool StopFed = false;     // the stop request came from the recording
  bool EndedEarly = false;  // the viewer stopped it, or it differed, or a cut-short file ran out
  bool ReachedCut = false;  // a cut-short recording played all it holds
  bool Differs = false;
  PitTime DiffersAt = 0;
  std::string WhatDiffers;  // "the state", "the end time (...)", "the exit status (...)"

  PitTime NextTime() const override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void ApplyBeforeStart(HostRunner& runner, Pc& pc) override;
  void Waited(HostRunner& runner, Pc& pc) override;
  void QuitAt(HostRunner& runner) override;
  PitTime NextMoment() const override;
  void Moment(HostRunner& runner, Pc& pc) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;
};

// Feeds and checks the runner's session.
void AttachReplay(HostRunner& runner, ReplayPlayer& player);
// After the run: the exit status, and a line for stderr when there is something to say.
int ReplayOutcome(const ReplayPlayer& player, int status, std::string& message);
// The time of the last record a recording holds: its end, or where a cut-short one stops.
PitTime LastRecordTime(const ReplayFile& file);
