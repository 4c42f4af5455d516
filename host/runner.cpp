#include "host/runner.h"

#include <algorithm>

#include "host/wav_recorder.h"
#include "shell/startup.h"
#include "state/program.h"

namespace {

PitTime NextInputTime(const HostRunner& r) {
  PitTime next = r.Player.NextTime();
  for (int i = 0; i < r.InputCount; ++i) next = std::min(next, r.Inputs[i]->NextTime());
  for (int i = 0; i < r.WatcherCount; ++i) next = std::min(next, r.Watchers[i]->NextMoment());
  return next;
}

void TakeMoments(HostRunner& r, Pc& pc) {
  for (int i = 0; i < r.WatcherCount; ++i)
    if (r.Clock >= r.Watchers[i]->NextMoment()) r.Watchers[i]->Moment(r, pc);
}

// Timed input goes on after the stop request, as the host's own keys do, so a
// replay gives the shutdown the bytes its recording gave it.
void ApplyDueInputs(HostRunner& r, Pc& pc) {
  r.Player.ApplyDue(pc, r.Clock);
  for (int i = 0; i < r.InputCount; ++i) r.Inputs[i]->ApplyDue(r, pc, r.Clock);
}

void NoteQuit(HostRunner& r) {
  for (int i = 0; i < r.WatcherCount; ++i) r.Watchers[i]->QuitAt(r);
}

}  // namespace

void TakeHostInput(HostRunner& runner, PitTime at) { runner.Clock = std::max(runner.Clock, at); }

void AddInput(HostRunner& runner, TimedInput& input) {
  if (runner.InputCount < HostRunner::MaxInputs) runner.Inputs[runner.InputCount++] = &input;
}

void AddWatcher(HostRunner& runner, SessionWatcher& watcher) {
  if (runner.WatcherCount < HostRunner::MaxWatchers) runner.Watchers[runner.WatcherCount++] = &watcher;
}

void HostRunner::KeyQueued(uint8_t byte) {
  for (int i = 0; i < WatcherCount; ++i) Watchers[i]->KeyByte(*this, byte);
}

void HostRunner::ReleaseTimeSlice(Pc& pc, PitTime wakeAt) {
  ++Releases;
  // During the shutdown handler the stop request stays set and the program
  // still waits: only a request made in this call ends the wait early.
  const bool quitBefore = pc.QuitRequested;
  // Only the moment at time 0 can be due as a wait begins: later ones stop the clock.
  TakeMoments(*this, pc);
  for (int i = 0; i < WatcherCount; ++i) Watchers[i]->Waited(*this, pc);
  if (Wav != nullptr) RecordSpeakerUntil(*Wav, pc.Speaker, Clock);
  AtWaitStart = true;
  ApplyDueInputs(*this, pc);
  // The script has run out: end as a closed window would.
  if (Player.Finished() && QuitWhenScriptEnds) pc.QuitRequested = true;
  if (pc.QuitRequested && !quitBefore) NoteQuit(*this);
  AtWaitStart = false;
  if (pc.QuitRequested && !quitBefore) return;

  const PitTime target = std::min(wakeAt, NextInputTime(*this));
  if (target > Clock) Pace(pc, target);
  TakeMoments(*this, pc);
  ApplyDueInputs(*this, pc);
  if (pc.QuitRequested && !quitBefore) NoteQuit(*this);
}

int RunSession(HostRunner& runner, Pc& pc, Program& game) {
  pc.Keyboard.Watch = &runner;
  runner.BeforeStart(pc);
  runner.Player.ApplyBeforeStart(pc);
  for (int i = 0; i < runner.InputCount; ++i) runner.Inputs[i]->ApplyBeforeStart(runner, pc);
  // A stop requested before the start is seen at the program's first wait.
  if (pc.QuitRequested) NoteQuit(runner);
  // Keys held before the program starts have reached the BIOS by the time it looks.
  try {
    ServiceInterrupts(pc);
  } catch (const HostQuitRequest&) {
    // The program sees the request at its first wait.
  }
  runner.Game = &game;
  runner.Player.World = &game.World;
  int status = RunProgramWith(game);
  for (int i = 0; i < runner.WatcherCount; ++i) runner.Watchers[i]->Ended(runner, pc, status);
  runner.Game = nullptr;
  pc.Keyboard.Watch = nullptr;
  runner.Problems += runner.Player.Problems;
  if (!runner.Problems.empty()) {
    runner.WriteError(runner.Problems);
    // A run whose files are missing has not done what was asked of it.
    if (status == 0) status = HostStatus::OutputFailed;
  }
  return status;
}

int RunSession(HostRunner& runner, Pc& pc) {
  auto game = std::make_unique<Program>(pc);
  return RunSession(runner, pc, *game);
}
