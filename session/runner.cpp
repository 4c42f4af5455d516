#include "session/runner.h"

#include <algorithm>

#include "session/peer_gate.h"
#include "session/output/wav_recorder.h"
#include "game/shell/startup.h"
#include "game/state/program.h"

namespace {

PitTime NextInputTime(const HostRunner& r) {
  return std::min({r.Player.NextTime(), NextTimeOf(r.Inputs), NextMomentOf(r.Watchers)});
}

void TakeMoments(HostRunner& r, Pc& pc) { TakeMomentsOf(r.Watchers, r, pc); }

// Timed input goes on after the stop request, as the host's own keys do, so a
// replay gives the shutdown the bytes its recording gave it.
void ApplyDueInputs(HostRunner& r, Pc& pc) {
  r.Player.ApplyDue(r, pc, r.Clock);
  ApplyDueOf(r.Inputs, r, pc, r.Clock);
}

void NoteQuit(HostRunner& r) {
  for (SessionWatcher* w : r.Watchers) w->QuitAt(r);
}

// A stop request that a network session takes later is withdrawn until then.
void NoteQuitOrDefer(HostRunner& r, Pc& pc) {
  if (r.Route.Gate && r.Route.Gate->DefersQuit(r, pc)) {
    pc.QuitRequested = false;
    return;
  }
  NoteQuit(r);
}

void NotePhase(HostRunner& r) {
  if (!r.Game || r.Game->Phase == r.SeenPhase) return;
  const ProgramPhase from = r.SeenPhase;
  r.SeenPhase = r.Game->Phase;
  for (SessionWatcher* w : r.Watchers) w->PhaseChanged(r, from, r.SeenPhase);
}

}  // namespace

void TakeHostInput(HostRunner& runner, PitTime at) { runner.Clock = std::max(runner.Clock, at); }

void AddInput(HostRunner& runner, TimedInput& input) { runner.Inputs.push_back(&input); }

PitTime NextTimeOf(const std::vector<TimedInput*>& inputs) {
  PitTime next = PitNever;
  for (const TimedInput* input : inputs) next = std::min(next, input->NextTime());
  return next;
}

void ApplyDueOf(const std::vector<TimedInput*>& inputs, HostRunner& runner, Pc& pc, PitTime now) {
  for (TimedInput* input : inputs) input->ApplyDue(runner, pc, now);
}

void ApplyBeforeStartOf(const std::vector<TimedInput*>& inputs, HostRunner& runner, Pc& pc) {
  for (TimedInput* input : inputs) input->ApplyBeforeStart(runner, pc);
}

PitTime NextMomentOf(const std::vector<SessionWatcher*>& watchers) {
  PitTime next = PitNever;
  for (const SessionWatcher* w : watchers) next = std::min(next, w->NextMoment());
  return next;
}

void TakeMomentsOf(const std::vector<SessionWatcher*>& watchers, HostRunner& runner, Pc& pc) {
  for (SessionWatcher* w : watchers)
    if (runner.Clock >= w->NextMoment()) w->Moment(runner, pc);
}

void AddWatcher(HostRunner& runner, SessionWatcher& watcher) { runner.Watchers.push_back(&watcher); }

void HostRunner::KeyQueued(uint8_t byte) {
  for (SessionWatcher* w : Watchers) w->KeyByte(*this, byte);
}

void HostRunner::ReleaseTimeSlice(Pc& pc, PitTime wakeAt) {
  ++Releases;
  // During the shutdown handler the stop request stays set and the program
  // still waits: only a request made in this call ends the wait early.
  const bool quitBefore = pc.QuitRequested;
  // A restore puts the program back at an earlier frame wait; the loop of
  // that wait then waits again, from the restored clock, with nothing done here.
  Restored = false;
  // Only the moment at time 0 can be due as a wait begins: later ones stop the clock.
  TakeMoments(*this, pc);
  NotePhase(*this);
  for (size_t i = 0; i < Watchers.size() && !Restored; ++i) Watchers[i]->Waited(*this, pc);
  if (Restored) return;
  if (Wav != nullptr) RecordSpeakerUntil(*Wav, pc.Speaker, Clock);
  AtWaitStart = true;
  ApplyDueInputs(*this, pc);
  // The script has run out: end as a closed window would.
  if (Player.Finished() && QuitWhenScriptEnds) pc.QuitRequested = true;
  if (pc.QuitRequested && !quitBefore) NoteQuitOrDefer(*this, pc);
  AtWaitStart = false;
  if (pc.QuitRequested && !quitBefore) return;

  const PitTime target = std::min(wakeAt, NextInputTime(*this));
  if (target > Clock) Pace(pc, target);
  if (Restored) return;
  TakeMoments(*this, pc);
  ApplyDueInputs(*this, pc);
  if (pc.QuitRequested && !quitBefore) NoteQuitOrDefer(*this, pc);
}

int RunSession(HostRunner& runner, Pc& pc, Program& game) {
  pc.Keyboard.Watch = &runner;
  runner.BeforeStart(pc);
  runner.Player.ApplyBeforeStart(runner, pc);
  ApplyBeforeStartOf(runner.Inputs, runner, pc);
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
  for (SessionWatcher* w : runner.Watchers) w->Ended(runner, pc, status);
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
