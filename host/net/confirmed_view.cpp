#include "host/net/confirmed_view.h"

#include <algorithm>

#include "host/net/rollback.h"

namespace {

// Far more than the bytes of the ticks a side plays ahead.
constexpr size_t LogSize = 4096;

// Tells the watchers the bytes taken up to the confirmed time (all of them
// with `all`), each at the time it was taken.
void PassOn(ConfirmedView& v, HostRunner& runner, bool all) {
  const PitTime now = runner.Clock;
  for (; v.Passed < v.Logged; ++v.Passed) {
    const ConfirmedView::LoggedByte& b = v.Log[v.Passed % v.Log.size()];
    if (!all && !ConfirmedAt(*v.Ahead, *v.Steps, KeyTickOf(*v.Steps, b.At) + 1)) break;
    runner.Clock = b.At;
    for (SessionWatcher* w : v.Watchers) w->KeyByte(runner, b.Byte);
  }
  runner.Clock = now;
}

}  // namespace

PitTime ConfirmedView::NextTime() const {
  PitTime next = PitNever;
  if (Ahead->Rerunning) return next;
  for (const TimedInput* input : Inputs) next = std::min(next, input->NextTime());
  return next;
}

void ConfirmedView::ApplyDue(HostRunner& runner, Pc& pc, PitTime now) {
  if (Ahead->Rerunning) return;
  for (TimedInput* input : Inputs) input->ApplyDue(runner, pc, now);
}

void ConfirmedView::ApplyBeforeStart(HostRunner& runner, Pc& pc) {
  for (TimedInput* input : Inputs) input->ApplyBeforeStart(runner, pc);
}

void ConfirmedView::Waited(HostRunner& runner, Pc& pc) {
  if (Ahead->Rerunning) return;
  PassOn(*this, runner, false);
  for (SessionWatcher* w : Watchers) w->Waited(runner, pc);
}

void ConfirmedView::KeyByte(HostRunner& runner, uint8_t byte) {
  // Bytes played again after a correction are the same as the first time up
  // to where the guess was wrong; those told already are not told again.
  if (Logged - Passed >= Log.size()) PassOn(*this, runner, true);
  Log[Logged++ % Log.size()] = {runner.Clock, byte};
}

void ConfirmedView::QuitAt(HostRunner& runner) {
  PassOn(*this, runner, true);
  for (SessionWatcher* w : Watchers) w->QuitAt(runner);
}

void ConfirmedView::PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) {
  PassOn(*this, runner, false);
  for (SessionWatcher* w : Watchers) w->PhaseChanged(runner, from, to);
}

// A moment may fall in frames played again: there the state is the corrected one.
PitTime ConfirmedView::NextMoment() const {
  PitTime next = PitNever;
  for (const SessionWatcher* w : Watchers) next = std::min(next, w->NextMoment());
  return next;
}

void ConfirmedView::Moment(HostRunner& runner, Pc& pc) {
  // The clock reaches a moment only on confirmed keys (the session waits for them).
  if (!ConfirmedAt(*Ahead, *Steps, KeyTickOf(*Steps, runner.Clock) + 1)) return;
  // The bytes before the moment go down first, as the file keeps them in time order.
  PassOn(*this, runner, false);
  for (SessionWatcher* w : Watchers)
    if (runner.Clock >= w->NextMoment()) w->Moment(runner, pc);
}

void ConfirmedView::Ended(HostRunner& runner, const Pc& pc, int status) {
  PassOn(*this, runner, true);
  for (SessionWatcher* w : Watchers) w->Ended(runner, pc, status);
}

void TakeOverOthers(HostRunner& runner, ConfirmedView& view, const TimedInput* keep, const SessionWatcher* keepWatcher) {
  view.Log.resize(LogSize);
  for (TimedInput* input : runner.Inputs)
    if (input != keep) view.Inputs.push_back(input);
  for (SessionWatcher* w : runner.Watchers)
    if (w != keepWatcher) view.Watchers.push_back(w);
  std::erase_if(runner.Inputs, [keep](const TimedInput* i) { return i != keep; });
  std::erase_if(runner.Watchers, [keepWatcher](const SessionWatcher* w) { return w != keepWatcher; });
  AddInput(runner, view);
  AddWatcher(runner, view);
}
