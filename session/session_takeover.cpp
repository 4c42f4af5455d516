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
