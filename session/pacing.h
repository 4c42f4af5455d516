#pragma once
#include <cstdint>

#include "session/runner.h"
#include "platform/time.h"

struct ReplaySeeker;

// What the pacing step keeps from one wait to the next, in the host.
struct PaceState {
  ReplaySeeker* Seeker = nullptr;  // a replay that can jump: a jump runs unpaced to its time
  bool CatchingUp = false;         // a spectator that came late runs unpaced to the players
};

// What a front end with a real clock supplies to the pacing step: its paced
// clock, its picture and sound, its events and how it sleeps. Every sleep is a
// blocking wait of the host's own (the window's event wait, the page's
// Asyncify sleep), never a spin. A host makes one for each wait, on its stack.
struct PaceHooks {
  explicit PaceHooks(PaceState& state) : State(state) {}
  virtual ~PaceHooks() = default;
  PaceState& State;

  // The emulated time due now by the real clock; from now on it runs on from `paced`.
  virtual PitTime Due() const = 0;
  virtual void RestartAt(PitTime paced) = 0;
  // The paced clock's speed in quarters of real time (4: real time), and whether it stands still.
  virtual uint32_t Speed() const = 0;
  virtual bool ClockStopped() const = 0;
  // The picture as it should look now, on screen if it changed.
  virtual void Show(Pc& pc) = 0;
  // The program waits because its frame is done: the picture, the sound kept awake.
  virtual void FrameDone(Pc& pc) = 0;
  // After a stretch run unpaced, the sound plays on from the end of the schedule.
  virtual void ResyncSound(Pc& pc) = 0;
  // Sleeps until the paced clock reaches `wake` (PitNever: until an event),
  // for `mostMs` of real time at most, or until an event comes; true when
  // events may be waiting.
  virtual bool Sleep(PitTime wake, int mostMs) = 0;
  // Takes the events that came, as input at emulated time `at`; true when one was input for the program.
  virtual bool TakeEvents(Pc& pc, PitTime at) = 0;
  // Input that is not an event (a stop signal), taken as TakeEvents does.
  virtual bool TakeSignals(Pc&, PitTime) { return false; }
  // Network play: sleeps for `ms` at most, or until an event or the network
  // wakes it; true when events may be waiting. A host whose sleep cannot wake
  // on the network returns at once and lets the gate wait PeerPollMs instead.
  virtual bool SleepForNetwork(int ms) = 0;
  virtual int PeerPollMs() const { return 0; }
  // Network play: the session's pause and notice followed after the network was served.
  virtual void FollowSession(Pc&) {}
  // The title and notes over the picture as they are now.
  virtual void FollowNotes() {}
};

// A host that fell further behind than this real time (a stalled machine, a
// hidden page, a debugger) lets the lost time go instead of racing through it.
constexpr PitTime MostBehind = PitFromMilliseconds(250);
// The latest the paced clock may be when the program waits for `until`: MostBehind of real time at `quarters`.
PitTime LatestPaced(PitTime until, uint32_t quarters);

// The one pacing step of the window and the page: lets emulated time run from
// runner.Clock to `until` as the real clock does, with the host's input taken
// on the way (Pace returns at the first), the peer's keys awaited in network
// play, a late spectator and a replay's jump run unpaced, and a blink or
// cursor that can be seen shown when its phase changes.
void PaceTo(HostRunner& runner, PaceHooks& hooks, Pc& pc, PitTime until);
