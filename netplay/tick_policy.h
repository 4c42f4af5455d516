#pragma once
#include <cstdint>
#include <memory>

#include "netplay/lockstep.h"
#include "session/runner.h"

struct Rollback;

// How a session meets a tick whose other keys have not come yet: lockstep
// waits for them everywhere; rollback plays a round's frames on a guess and,
// when the keys that come differ, goes back and plays them again.
struct TickPolicy {
  static constexpr uint32_t NoTick = UINT32_MAX;
  virtual ~TickPolicy() = default;

  // Whether the clock may reach `until`, given that the end and the pause do
  // not hold it; `mustConfirm` when the state there must be final (a snapshot,
  // a recording's checkpoint). `keysOnTheirWay` tells a wait for keys that are
  // coming from one for a machine behind (see PeerGate::WaitKeepsPace).
  virtual bool MayReach(const Lockstep& s, const HostRunner& runner, PitTime until, bool mustConfirm,
                        bool& keysOnTheirWay) = 0;
  // Whether tick s.Applied may be played before its other keys are known.
  virtual bool Cleared(const Lockstep&) const { return false; }
  // Tick s.Applied was played, on the other side's keys or (not `known`) on a guess.
  virtual void Played(Lockstep& s, bool known) = 0;
  // The first tick played on a guess that must be played again; NoTick for none.
  virtual uint32_t WrongAt() const { return NoTick; }
  // The ticks from `tick` on that were played are played again (a pause or the end stands there).
  virtual void PlayAgainFrom(const Lockstep&, uint32_t /*tick*/) {}
  // The other side's keys came; ticks below `before` were known before.
  virtual void KeysCame(const Lockstep&, uint32_t /*before*/) {}
  // Whether the state at the start of `tick` is final.
  bool Final(const Lockstep& s, uint32_t tick) const { return tick <= s.RemoteKnown && WrongAt() == NoTick; }
  // The fingerprint of a state not final yet, kept until it is; and the next kept one that is.
  virtual void Hold(uint32_t /*tick*/, uint64_t /*hash*/) {}
  virtual bool NextFinalHash(const Lockstep&, uint32_t& /*tick*/, uint64_t& /*hash*/) { return false; }
  // Goes back to before the first wrong guess: true when it did (the wait ends there).
  virtual bool GoBack(Lockstep&, HostRunner&, Pc&) { return false; }
  // At each wait of the program.
  virtual void Waited(Lockstep&, HostRunner&, Pc&) {}
  // The delay this side's keys take in `phase`.
  virtual uint32_t DelayIn(ProgramPhase phase) const = 0;
  // The time up to which this side's keys are closed while the clock waits to reach `until`.
  virtual PitTime KeysClosedBy(PitTime clock, PitTime /*until*/) const { return clock; }
  // How long a paced machine ahead of the other holds tick s.Applied back, in ms (0: not at all).
  virtual uint32_t HoldBackMs(const Lockstep&, const HostRunner&) { return 0; }
  // Frames are being played again after a correction.
  virtual bool Rerunning() const { return false; }
  // Joins the rest of the session, once every part has: `input` and `watcher` are the session's own.
  virtual void Joined(HostRunner&, const Lockstep&, TimedInput&, SessionWatcher&) {}
  // What it measured, for the title and the end (nullptr under lockstep).
  virtual const Rollback* Guesses() const { return nullptr; }
};

// The policy the session agreed on: `roundDelay` in rollback rounds, -1 for lockstep everywhere.
std::unique_ptr<TickPolicy> MakeTickPolicy(int roundDelay, uint32_t delay);
