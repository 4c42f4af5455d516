#pragma once
#include <cstddef>

#include "session/runner.h"
#include "session/session_takeover.h"

struct Rollback;
struct Lockstep;

// What the rest of a rollback session sees: the computer players, the
// script's keys, a recording. While frames are played again they see nothing
// (they saw the first run); key bytes reach them only once the other side's
// keys up to their time are known and played, so a recording holds confirmed
// keys only, the same on both machines.
struct ConfirmedView : TimedInput, SessionWatcher {
  const Rollback* Ahead = nullptr;
  const Lockstep* Steps = nullptr;
  TakenSession Taken;
  // Far more than the bytes of the ticks a side plays ahead.
  KeyByteLog Log{4096};  // every byte taken on the way to now
  size_t Passed = 0;     // bytes told to the watchers

  PitTime NextTime() const override;
  void ApplyDue(HostRunner& runner, Pc& pc, PitTime now) override;
  void ApplyBeforeStart(HostRunner& runner, Pc& pc) override;
  void Waited(HostRunner& runner, Pc& pc) override;
  void KeyByte(HostRunner& runner, uint8_t byte) override;
  void QuitAt(HostRunner& runner) override;
  void PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) override;
  // A recording's checkpoints: the clock waits for confirmation before it reaches one.
  PitTime NextMoment() const override;
  void Moment(HostRunner& runner, Pc& pc) override;
  void Ended(HostRunner& runner, const Pc& pc, int status) override;
};

