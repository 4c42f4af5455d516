#include "session/pacing.h"

#include <algorithm>

#include "session/held_keys.h"
#include "session/peer_gate.h"
#include "session/replay/replay_seek.h"
#include "platform/pc.h"
#include "platform/screen_changes.h"

namespace {

// No single wait for the other machine is longer than this, so a stop
// request or the session's pause is followed meanwhile.
constexpr int LongestPeerWaitMs = 100;

// Input arrives inside the wait that began at `from`: after its start, and
// not beyond its end, so a replay can put it at the same wait. In network
// play not at its end either: there the peer's keys are awaited first.
PitTime InputTime(const HostRunner& runner, const PaceHooks& h, PitTime from, PitTime until) {
  return std::clamp(h.Due(), from + 1, runner.Route.Gate && until > from + 1 ? until - 1 : until);
}

// The longest sleep before the network must be served again.
int PeerWaitMs(const HostRunner& runner, int ms) {
  return runner.Route.Gate ? std::clamp(runner.Route.Gate->ServeWithinMs(), 1, ms) : ms;
}

// Network play: the clock reaches `until` only once the peer's keys up to it
// are known; meanwhile the host's events and the network wake it, never a
// clock of its own. After a wait the paced clock starts again at `resume`, so
// that the game does not race to make up for it, unless the gate says the
// wait was for keys on their way (then it is made up). False when the stop request
// came meanwhile, or when a correction went back in time (the wait ends
// there, and the paced clock stays).
bool WaitForPeer(HostRunner& runner, PaceHooks& h, Pc& pc, PitTime until, PitTime resume) {
  PeerGate& gate = *runner.Route.Gate;
  if (gate.MayReach(runner, pc, until, 0)) return !runner.Restored;
  do {
    // What the session says (a pause, a wait told) shows before the sleep, not after it.
    h.FollowSession(pc);
    h.FollowNotes();
    h.Show(pc);
    h.TakeSignals(pc, runner.Clock);
    if (h.SleepForNetwork(PeerWaitMs(runner, LongestPeerWaitMs))) h.TakeEvents(pc, runner.Clock);
    if (pc.QuitRequested) return false;
  } while (!gate.MayReach(runner, pc, until, h.PeerPollMs()));
  if (runner.Restored) return false;
  if (!gate.WaitKeepsPace()) h.RestartAt(resume);
  return true;
}

// Network play: whatever the network brought is taken, the session's pause
// followed, and what is due is sent. False when the session ended.
bool ServePeer(HostRunner& runner, PaceHooks& h, Pc& pc) {
  runner.Route.Gate->Serve(runner, pc);
  h.FollowSession(pc);
  return !pc.QuitRequested;
}

// Whether a replay's jump still runs at full speed towards its time; when it
// has just arrived, the paced clock takes up from there.
bool JumpRunsAhead(PaceHooks& h, PitTime now) {
  if (h.State.Seeker == nullptr || h.State.Seeker->FastUntil == 0) return false;
  if (now < h.State.Seeker->FastUntil) return true;
  h.State.Seeker->FastUntil = 0;
  h.RestartAt(now);
  return false;
}

// Stretches that run unpaced: frames played again after a correction, a late
// spectator on its way to the players, a replay's jump. True when this wait
// was one of them (or ended for the peer); then Clock is where it went.
bool RunUnpaced(HostRunner& runner, PaceHooks& h, Pc& pc, PitTime until) {
  PeerGate* gate = runner.Route.Gate;
  if (gate && gate->CatchingUp()) {
    if (WaitForPeer(runner, h, pc, until, runner.Clock)) runner.Clock = until;
    return true;
  }
  // The peer's keys for `until` are awaited when the clock is about to reach
  // it (they have come by then, as a rule), or here for a wait too short to
  // take input before its end.
  if (gate && until <= runner.Clock + 1 && !WaitForPeer(runner, h, pc, until, runner.Clock)) return true;
  if (gate && gate->FarBehind(runner.Clock)) {
    runner.Clock = until;
    h.State.CatchingUp = true;
    return true;
  }
  // Arrived: picture and sound take up from here.
  if (h.State.CatchingUp) {
    h.State.CatchingUp = false;
    h.RestartAt(runner.Clock);
    h.ResyncSound(pc);
  }
  if (!JumpRunsAhead(h, runner.Clock)) return false;
  runner.Clock = until;
  if (!JumpRunsAhead(h, runner.Clock)) h.ResyncSound(pc);
  return true;
}

// Input that is due now: a stop signal, a tap's break whose time has come.
bool TakeDueInput(HostRunner& runner, PaceHooks& h, Pc& pc, PitTime from, PitTime until) {
  if (h.TakeSignals(pc, InputTime(runner, h, from, until))) return true;
  return TakeWaitingBreaks(runner, runner.Route.Held, pc.Keyboard, h.Due(), InputTime(runner, h, from, until));
}

}  // namespace

PitTime LatestPaced(PitTime until, uint32_t quarters) { return until + MostBehind * quarters / 4; }

void PaceTo(HostRunner& runner, PaceHooks& h, Pc& pc, PitTime until) {
  if (RunUnpaced(runner, h, pc, until)) return;
  PeerGate* gate = runner.Route.Gate;
  const PitTime from = runner.Clock;
  h.FrameDone(pc);
  if (TakeDueInput(runner, h, pc, from, until)) return;
  // Input that came while the program worked belongs to this wait.
  if (h.TakeEvents(pc, InputTime(runner, h, from, until))) return;
  for (;;) {
    const PitTime latest = LatestPaced(until, h.Speed());
    if (h.Due() > latest) h.RestartAt(latest);
    const PitTime due = h.Due();
    if (due >= until) {
      const PitTime hold = gate ? gate->HoldBack(runner, pc, until) : 0;
      if (hold > 0) {
        h.RestartAt(due - std::min(hold, due));
        continue;
      }
      if (gate && !WaitForPeer(runner, h, pc, until, until)) return;
      if (gate) h.FollowSession(pc);
      runner.Clock = until;
      return;
    }
    // Only a blink or cursor that can be seen needs a wake-up of its own.
    const PitTime phaseChange = PictureFollowsPhase(pc) ? NextPhaseChange(runner.Clock) : PitNever;
    const PitTime wake = std::min({until, phaseChange, std::max(due, NextWaitingBreak(runner.Route.Held))});
    // The network need not wake the sleep: what it brings is read at the next wake-up.
    if (h.Sleep(wake, PeerWaitMs(runner, INT32_MAX / 1000)) && h.TakeEvents(pc, InputTime(runner, h, from, until)))
      return;
    // The network is served at the wait's end; before it only when something is
    // due to go out (a paused session still answers the other machine).
    if (gate && (h.ClockStopped() || gate->ServeWithinMs() == 0) && !ServePeer(runner, h, pc)) return;
    if (TakeDueInput(runner, h, pc, from, until)) return;
    h.FollowNotes();
    if (h.Due() >= phaseChange) {
      TakeHostInput(runner, std::min(h.Due(), until));
      h.Show(pc);
    }
  }
}
