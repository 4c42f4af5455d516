#include "session/session_takeover.h"

#include <algorithm>

void TakeOver(HostRunner& runner, TakenSession& taken, TimedInput& standIn, SessionWatcher& standInWatcher,
              const TimedInput* keep, const SessionWatcher* keepWatcher) {
  for (TimedInput* input : runner.Inputs)
    if (input != keep) taken.Inputs.push_back(input);
  for (SessionWatcher* w : runner.Watchers)
    if (w != keepWatcher) taken.Watchers.push_back(w);
  std::erase_if(runner.Inputs, [keep](const TimedInput* i) { return i != keep; });
  std::erase_if(runner.Watchers, [keepWatcher](const SessionWatcher* w) { return w != keepWatcher; });
  AddInput(runner, standIn);
  AddWatcher(runner, standInWatcher);
}

PitTime NextTimeOf(const TakenSession& taken) {
  PitTime next = PitNever;
  for (const TimedInput* input : taken.Inputs) next = std::min(next, input->NextTime());
  return next;
}

void ApplyDueOf(TakenSession& taken, HostRunner& runner, Pc& pc, PitTime now) {
  for (TimedInput* input : taken.Inputs) input->ApplyDue(runner, pc, now);
}

void ApplyBeforeStartOf(TakenSession& taken, HostRunner& runner, Pc& pc) {
  for (TimedInput* input : taken.Inputs) input->ApplyBeforeStart(runner, pc);
}

PitTime NextMomentOf(const TakenSession& taken) {
  PitTime next = PitNever;
  for (const SessionWatcher* w : taken.Watchers) next = std::min(next, w->NextMoment());
  return next;
}

void TakeMomentsOf(TakenSession& taken, HostRunner& runner, Pc& pc) {
  for (SessionWatcher* w : taken.Watchers)
    if (runner.Clock >= w->NextMoment()) w->Moment(runner, pc);
}
