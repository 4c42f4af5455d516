#include "netplay/confirmed_view.h"

#include "netplay/rollback.h"

namespace {

// Tells the watchers the bytes taken up to the confirmed time (all of them
// with `all`), each at the time it was taken.
void PassOn(ConfirmedView& v, HostRunner& runner, bool all) {
  const PitTime now = runner.Clock;
  for (; v.Passed < v.Log.Logged; ++v.Passed) {
    const KeyByteLog::Entry& b = v.Log[v.Passed];
    if (!all && !ConfirmedAt(*v.Ahead, *v.Steps, KeyTickOf(*v.Steps, b.At) + 1)) break;
    runner.Clock = b.At;
    for (SessionWatcher* w : v.Taken.Watchers) w->KeyByte(runner, b.Byte);
  }
  runner.Clock = now;
}

}  // namespace

PitTime ConfirmedView::NextTime() const { return Ahead->Rerunning ? PitNever : NextTimeOf(Taken.Inputs); }

void ConfirmedView::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  if (!Ahead->Rerunning) ApplyDueOf(Taken.Inputs, runner, pc, now);
}

void ConfirmedView::ApplyBeforeStart(HostRunner& runner, Pc& pc) { ApplyBeforeStartOf(Taken.Inputs, runner, pc); }

void ConfirmedView::Waited(HostRunner& runner, Pc& pc) {
  if (Ahead->Rerunning) return;
  PassOn(*this, runner, false);
  for (SessionWatcher* w : Taken.Watchers) w->Waited(runner, pc);
}

void ConfirmedView::KeyByte(HostRunner& runner, uint8_t byte) {
  // Bytes played again after a correction are the same as the first time up
  // to where the guess was wrong; those told already are not told again.
  if (Log.Logged - Passed >= Log.Capacity()) PassOn(*this, runner, true);
  Log.Add(runner.Clock, byte);
}

void ConfirmedView::QuitAt(HostRunner& runner) {
  PassOn(*this, runner, true);
  for (SessionWatcher* w : Taken.Watchers) w->QuitAt(runner);
}

void ConfirmedView::PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) {
  PassOn(*this, runner, false);
  for (SessionWatcher* w : Taken.Watchers) w->PhaseChanged(runner, from, to);
}

// A moment may fall in frames played again: there the state is the corrected one.
PitTime ConfirmedView::NextMoment() const { return NextMomentOf(Taken.Watchers); }

void ConfirmedView::Moment(HostRunner& runner, Pc& pc) {
  // The clock reaches a moment only on confirmed keys (the session waits for them).
  if (!ConfirmedAt(*Ahead, *Steps, KeyTickOf(*Steps, runner.Clock) + 1)) return;
  // The bytes before the moment go down first, as the file keeps them in time order.
  PassOn(*this, runner, false);
  TakeMomentsOf(Taken.Watchers, runner, pc);
}

void ConfirmedView::Ended(HostRunner& runner, const Pc& pc, int status) {
  PassOn(*this, runner, true);
  for (SessionWatcher* w : Taken.Watchers) w->Ended(runner, pc, status);
}
