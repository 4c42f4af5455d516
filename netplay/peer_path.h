#pragma once

struct Lockstep;

// What a session tells the way it travels besides the other machine: a
// meeting server keeps each seat's key stream for the room's spectators.
struct PeerPath {
  virtual ~PeerPath() = default;
  // This side's ticks below steps.LocalSent are final.
  virtual void TicksFinal(const Lockstep& steps) = 0;
  // The session is over; what is queued still goes.
  virtual void Close() = 0;
  // Why the other machine went silent or away when the way itself is the
  // cause (a relaying server that went away); nullptr when it is not.
  virtual const char* WhyGone() const { return nullptr; }
};
