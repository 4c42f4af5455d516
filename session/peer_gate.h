#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/time.h"

struct HostRunner;
struct Pc;

// Play against another machine: the host's own keys go to the session, which
// stamps them and sends them to the peer, instead of to the keyboard; and
// emulated time may reach a point only once the peer's keys up to it are known.
struct PeerGate {
  virtual ~PeerGate() = default;
  // Becomes the runner's gate and joins its inputs and watchers.
  virtual void Attach(HostRunner& runner) = 0;
  // Every part of the session has joined; `confirmBy` is a recording's next checkpoint time, if any.
  virtual void Joined(HostRunner&, const PitTime* /*confirmBy*/) {}
  // False while a host still waits for the other player (WaitForPlayer).
  virtual bool Agreed() const { return true; }
  // The session's own exit status: 0, or HostStatus::Desynced once the states differed.
  virtual int Status() const { return 0; }
  // A key of the local keyboard, taken at the runner's Clock.
  virtual void LocalKey(HostRunner& runner, uint8_t make, bool extended, bool down) = 0;
  // Serves the network for up to `ms`; true once the clock may run to `until`
  // (also when the session is over: then the stop request is set).
  virtual bool MayReach(HostRunner& runner, Pc& pc, PitTime until, int ms) = 0;
  // What the window's title says about the session.
  virtual const char* Title() const = 0;
  // The session's keys are known far past `clock`: a front end may run there
  // unpaced (a spectator that came late catching up with the players).
  virtual bool FarBehind(PitTime) const { return false; }
  // Frames are being played again after a correction: no picture, no pacing.
  virtual bool CatchingUp() const { return false; }
  // As the paced clock reaches `until`: how much later, in emulated time, the
  // tick that begins there should begin, so that a machine running ahead of
  // the other comes level with it; 0 for none. The pacing moves its clock
  // back by that much and sleeps as usual, so a hold-back costs its own
  // length and no more, and never waits on the network.
  virtual PitTime HoldBack(HostRunner&, Pc&, PitTime) { return 0; }
  // After a wait for the other machine: true when it waited for keys on their
  // way (to confirm a state a recording or snapshot sees), not for a machine
  // behind this one; the paced clock then makes the wait up rather than
  // starting again at its end.
  virtual bool WaitKeepsPace() const { return false; }
  // A stop request of this machine's player: true while the session takes it
  // later, at the tick both machines end on (the request is withdrawn meanwhile
  // and made again there), so that both end, and record, the same.
  virtual bool DefersQuit(HostRunner&, Pc&) { return false; }

  // Between waits: takes what the network brought and sends what is due.
  virtual void Serve(HostRunner&, Pc&) {}
  // Where the network's datagrams arrive, to wait on with the window's events
  // (-1: none), and the longest such a wait may be before Serve is due.
  virtual int Socket() const { return -1; }
  virtual int ServeWithinMs() const { return INT32_MAX; }
  // The session's pause, shared by both machines: either player's Pause key
  // pauses both, and either goes on.
  // A pause stands both clocks at one tick, so both show the same picture.
  virtual void TogglePause(HostRunner&) {}
  virtual bool Paused() const { return false; }
  // Where the latest pause stands the clock (the time it stays below), once
  // the state there is final; PitNever for none. `pause` tells one from the next.
  virtual PitTime PauseStop(uint32_t& pause) const { pause = 0; return PitNever; }
  // What the window shows over the picture: while paused, who paused and how
  // to go on; once the session is over, why. Empty for nothing.
  virtual const char* Notice() const { return ""; }
  // What it shows over the picture while the clock waits for the other machine; empty for nothing.
  virtual const char* WaitNotice() const { return ""; }
  // A host that has not met the other player yet waits for it here, after its
  // window opened, asking `show` to show what it waits for and whether to go
  // on. 0 at once when the session is agreed already; otherwise as
  // HostStatus::NetworkFailed with `error` saying why.
  virtual int WaitForPlayer(const std::function<bool(const std::string& text)>&, std::string&) { return 0; }
};
