/*
 * Feeds a script's key lines into a networked session and lets the virtual clock advance only when
 * the session's gate allows it.
 */
#include "host/net/net_headless.h"

#include <algorithm>

namespace {

bool IsKey(const ScriptAction& a) {
  return a.What == ScriptAction::Kind::Press || a.What == ScriptAction::Kind::Release ||
         a.What == ScriptAction::Kind::Tap;
}

}  // namespace

void LocalScriptKeys::ApplyDue(HostRunner& runner, Pc&, PitTime now) {
  for (; Next < Keys.size() && Keys[Next].At <= now; ++Next) {
    const ScriptAction& a = Keys[Next];
    // A tap passes both tests, press before release.
    if (a.What != ScriptAction::Kind::Release) Gate->LocalKey(runner, a.Scan, a.Extended, true);
    if (a.What != ScriptAction::Kind::Press) Gate->LocalKey(runner, a.Scan, a.Extended, false);
  }
}

// The key lines leave the script: they reach the program through the session.
void NetHeadlessHost::BeforeStart(Pc&) {
  std::vector<ScriptAction>& all = Player.Actions;
  std::copy_if(all.begin(), all.end(), std::back_inserter(Local.Keys), IsKey);
  // The keys are copied out first because remove_if leaves the tail unspecified.
  all.erase(std::remove_if(all.begin(), all.end(), IsKey), all.end());
  Local.Gate = &Gate;
  Gate.Attach(*this);
  AddInput(*this, Local);
}

void NetHeadlessHost::Pace(Pc& pc, PitTime until) {
  // MayReach serves the network while it waits, up to 10 ms a call; the clock moves only
  // afterwards.
  while (!Gate.MayReach(*this, pc, until, 10)) {
  }
  Clock = until;
}
