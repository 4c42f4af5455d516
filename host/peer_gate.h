#pragma once
#include <cstdint>

#include "platform/time.h"

struct HostRunner;
struct Pc;

// Play against another machine: the host's own keys go to the session, which
// stamps them and sends them to the peer, instead of to the keyboard; and
// emulated time may reach a point only once the peer's keys up to it are known.
struct PeerGate {
  virtual ~PeerGate() = default;
  // Joins the runner's inputs and watchers.
  virtual void Attach(HostRunner& runner) = 0;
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
};
