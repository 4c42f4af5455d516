#include <algorithm>

#include "netplay/confirmed_view.h"
#include "netplay/rollback.h"
#include "netplay/tick_policy.h"

namespace {

// Every tick waits for the other side's keys.
struct LockstepPolicy : TickPolicy {
  uint32_t Delay = 1;

  bool MayReach(const Lockstep& s, const HostRunner&, PitTime until, bool, bool& keysOnTheirWay) override {
    keysOnTheirWay = false;
    return KnownThrough(s, until);
  }
  void Played(Lockstep& s, bool) override { FinishTick(s); }
  uint32_t DelayIn(ProgramPhase) const override { return Delay; }
};

// A round's frames go on a guess; the rest of the session sees only what is confirmed.
struct RollbackPolicy : TickPolicy {
  Rollback Ahead;
  ConfirmedView View;

  bool MayReach(const Lockstep& s, const HostRunner& runner, PitTime until, bool mustConfirm,
                bool& keysOnTheirWay) override {
    if (mustConfirm) {
      const bool confirmed = KnownThrough(s, until) && Ahead.WrongAt == Rollback::None;
      // Such a wait is for keys on their way, at a recording's checkpoint or a snapshot.
      if (!confirmed) keysOnTheirWay = true;
      return confirmed;
    }
    if (KnownThrough(s, until) || KeyTickOf(s, until) < s.Applied || Ahead.Cleared > s.Applied) return true;
    if (!MayGuess(Ahead, s, runner)) {
      keysOnTheirWay = false;
      return false;
    }
    Ahead.Cleared = s.Applied + 1;
    return true;
  }
  bool Cleared(const Lockstep& s) const override { return s.Applied < Ahead.Cleared; }
  void Played(Lockstep& s, bool known) override {
    if (!known && Ahead.GuessedFrom == Rollback::None) Ahead.GuessedFrom = s.Applied;
    // The other side's keys stay for a tick played again.
    ++s.Applied;
  }
  uint32_t WrongAt() const override { return Ahead.WrongAt; }
  void PlayAgainFrom(const Lockstep& s, uint32_t tick) override {
    if (s.Applied > tick) Ahead.WrongAt = std::min(Ahead.WrongAt, tick);
  }
  void KeysCame(const Lockstep& s, uint32_t before) override { CheckGuesses(Ahead, s, before); }
  void Hold(uint32_t tick, uint64_t hash) override { Ahead.Hashes[(tick / Lockstep::HashEvery) % 2] = {tick, hash, true}; }
  bool NextFinalHash(const Lockstep& s, uint32_t& tick, uint64_t& hash) override {
    for (Rollback::HeldHash& h : Ahead.Hashes) {
      if (!h.Held || !Final(s, h.Tick)) continue;
      h.Held = false;
      tick = h.Tick;
      hash = h.Hash;
      return true;
    }
    return false;
  }
  bool GoBack(Lockstep& s, HostRunner& runner, Pc& pc) override {
    return GoBackToWrongGuess(Ahead, s, runner, pc, View.Log.Logged);
  }
  void Waited(Lockstep& s, HostRunner& runner, Pc& pc) override {
    NoteRerunProgress(Ahead, s, runner, pc);
    if (GoBack(s, runner, pc)) return;
    KeepFrameWait(Ahead, s, runner, pc, View.Log.Logged);
  }
  uint32_t DelayIn(ProgramPhase phase) const override { return ::DelayIn(Ahead, phase); }
  // A round's keys may wait no tick at all: then this side's keys for the tick
  // the clock is about to begin are closed now, or the two would each wait for
  // the other to begin it. A key taken meanwhile goes later.
  PitTime KeysClosedBy(PitTime clock, PitTime until) const override { return std::max(clock, until); }
  uint32_t HoldBackMs(const Lockstep& s, const HostRunner& runner) override {
    if (!MayGuess(Ahead, s, runner)) return 0;
    const uint32_t ms = ::HoldBackMs(Ahead, s);
    Ahead.HeldTicks += ms > 0;
    Ahead.HeldMs += ms;
    return ms;
  }
  bool Rerunning() const override { return Ahead.Rerunning; }
  void Joined(HostRunner& runner, const Lockstep& s, TimedInput& input, SessionWatcher& watcher) override {
    View.Steps = &s;
    TakeOver(runner, View.Taken, View, View, &input, &watcher);
  }
  const Rollback* Guesses() const override { return &Ahead; }
};

}  // namespace

std::unique_ptr<TickPolicy> MakeTickPolicy(int roundDelay, uint32_t delay) {
  if (roundDelay < 0) {
    auto lockstep = std::make_unique<LockstepPolicy>();
    lockstep->Delay = delay;
    return lockstep;
  }
  auto rollback = std::make_unique<RollbackPolicy>();
  StartRollback(rollback->Ahead, true, uint32_t(roundDelay), delay);
  rollback->View.Ahead = &rollback->Ahead;
  return rollback;
}
