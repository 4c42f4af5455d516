#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/peer_gate.h"
#include "host/sdl/event_handler.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/key_input.h"
#include "host/sdl/replay_controls.h"
#include "host/sdl/pause.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/stop_signals.h"

namespace {

// While the session is paused, who paused it and how to go on, over the picture.
void ShowSessionNotice(SdlHost& host, bool drew) {
  if (host.Route.Gate)
    KeepNotice(host.Notice, host.Screen, host.Window.Window, host.Route.Gate->Paused() ? host.Route.Gate->Notice() : "",
               drew);
}

// A stop signal need not interrupt the wait (another thread may take it), so
// no single wait is longer than this while the other machine is awaited.
constexpr PitTime LongestWait = PitFromMilliseconds(100);

// Input arrives inside the wait that began at `from`: after its start, and
// not beyond its end, so a replay can put it at the same wait. In network
// play not at its end either: there the peer's keys are awaited first.
PitTime InputTime(const SdlHost& host, PitTime from, PitTime until) {
  return std::clamp(PacedNow(host.Real), from + 1, host.Route.Gate && until > from + 1 ? until - 1 : until);
}

bool TakeEvent(SdlHost& host, Pc& pc, const SDL_Event& e, PitTime at) {
  TakeHostInput(host, at);
  return HandleEvent(host, pc, e);
}

// Events SDL has queued already; SDL_PollEvent would look at the display
// connection again for every one of them.
bool TakeQueuedEvents(SdlHost& host, Pc& pc, PitTime at) {
  bool input = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) input |= TakeEvent(host, pc, e, at);
  return input;
}

// A stop signal is the host's input too: it ends the wait at `at`.
bool TakeStopSignal(SdlHost& host, Pc& pc, PitTime at) {
  if (!StopSignalled() || pc.QuitRequested) return false;
  TakeHostInput(host, at);
  pc.QuitRequested = true;
  return true;
}

// A network session's title tells its mode, round trip and corrections as they go.
void FollowSessionTitle(SdlHost& host) {
  if (host.Route.Gate) host.Title.Base = host.Route.Gate->Title();
  RefreshTitle(host.Title, host.Window.Window, PitSinceStart(host.Real));
}

// Network play: whatever the network brought is taken, the pause that is the
// session's is followed, and what is due is sent. False when the session ended.
bool ServePeer(SdlHost& host, Pc& pc) {
  host.Route.Gate->Serve(host, pc);
  FollowSessionPause(host);
  ShowSessionNotice(host, false);
  return !pc.QuitRequested;
}

// The longest wait before the network must be served again.
int PeerWaitMilliseconds(const SdlHost& host, int ms) {
  return host.Route.Gate ? std::clamp(host.Route.Gate->ServeWithinMs(), 1, ms) : ms;
}

// Network play: the clock reaches `until` only once the peer's keys up to it
// are known. Meanwhile the window's events and the network's datagrams wake
// the host, never a clock of its own; after a wait the paced clock starts
// again at `resume`, so that the game does not race to make up for it. False
// when the stop request came meanwhile, or when a correction went back in
// time (the wait ends there, and the paced clock stays).
bool WaitForPeer(SdlHost& host, Pc& pc, PitTime until, PitTime resume) {
  if (host.Route.Gate->MayReach(host, pc, until, 0)) return !host.Restored;
  FollowSessionTitle(host);
  do {
    FollowSessionPause(host);
    PresentNow(host, pc);
    TakeStopSignal(host, pc, host.Clock);
    SDL_Event e;
    const int ms = PeerWaitMilliseconds(host, int(MillisecondsFromPit(LongestWait)));
    if (WaitForEvent(host.Window.EventConnection, e, ms * 1000, host.Route.Gate->Socket())) {
      TakeEvent(host, pc, e, host.Clock);
      TakeQueuedEvents(host, pc, host.Clock);
    }
    FollowSessionTitle(host);
    if (pc.QuitRequested) return false;
  } while (!host.Route.Gate->MayReach(host, pc, until, 0));
  if (host.Restored) return false;
  SetPacedNow(host.Real, resume);
  return true;
}

// A tap's break that waited for the program to read the key goes in once its time has come.
bool TakeWaitingBreaks(SdlHost& host, Pc& pc, PitTime from, PitTime until) {
  return TakeWaitingBreaks(host, host.Route.Held, pc.Keyboard, PacedNow(host.Real), InputTime(host, from, until));
}

}  // namespace

void PresentNow(SdlHost& host, const Pc& pc) {
  const bool drew = PresentIfChanged(host.Screen, host.Window.Window, pc, PhaseAt(MillisecondsFromPit(host.Clock)));
  ShowSessionNotice(host, drew);
}

void RefreshNotes(SdlHost& host) {
  const PitTime now = PitSinceStart(host.Real);
  RefreshTitle(host.Title, host.Window.Window, now);
  if (SetOverlay(host.Screen, OverlayText(host.Title, now))) Redraw(host.Screen, host.Window.Window);
}

bool TakePendingEvents(SdlHost& host, Pc& pc, PitTime at) {
  SDL_PumpEvents();
  return TakeQueuedEvents(host, pc, at);
}

void SdlHost::Pace(Pc& pc, PitTime until) {
  // Frames played again after a correction: neither shown nor paced.
  if (Route.Gate && Route.Gate->CatchingUp()) {
    if (WaitForPeer(*this, pc, until, Clock)) Clock = until;
    return;
  }
  // Network play: the peer's keys for `until` are awaited when the clock is
  // about to reach it (they have come by then, as a rule), or here for a wait
  // too short to take input before its end.
  if (Route.Gate && until <= Clock + 1 && !WaitForPeer(*this, pc, until, Clock)) return;
  // A spectator that came late runs unpaced to the players; then picture and sound take up from there.
  if (Route.Gate && Route.Gate->FarBehind(Clock)) {
    Clock = until;
    CatchingUp = true;
    return;
  }
  if (CatchingUp) {
    CatchingUp = false;
    SetPacedNow(Real, Clock);
    if (Audio) ResyncSdlAudio(*Audio, pc.Speaker);
  }
  // A jump in a replay runs to its time unpaced; then picture and sound take up from there.
  if (ReplayRunsAhead(Replay, Real, Clock)) {
    Clock = until;
    if (!ReplayRunsAhead(Replay, Real, Clock) && Audio) ResyncSdlAudio(*Audio, pc.Speaker);
    return;
  }
  const PitTime from = Clock;
  // The program waits because its frame is done: show it now.
  PresentNow(*this, pc);
  if (Audio) KeepAudioAwake(*Audio, pc.Speaker, Clock);
  WatchMatchEnd(*this);
  if (TakeStopSignal(*this, pc, InputTime(*this, from, until))) return;
  if (TakeWaitingBreaks(*this, pc, from, until)) return;
  // Input that came while the program worked belongs to this wait.
  if (TakePendingEvents(*this, pc, InputTime(*this, from, until))) return;
  for (;;) {
    KeepLagWithin(Real, until);
    const PitTime due = PacedNow(Real);
    if (due >= until) {
      if (Route.Gate && !WaitForPeer(*this, pc, until, until)) return;
      if (Route.Gate) FollowSessionPause(*this);
      Clock = until;
      return;
    }
    // Only a blink or cursor that can be seen needs a wake-up of its own.
    const PitTime phaseChange = PictureFollowsPhase(pc) ? NextPhaseChange(Clock) : PitNever;
    const PitTime wake = std::min({until, phaseChange, std::max(due, NextWaitingBreak(Route.Held))});
    SDL_Event e;
    // The wait is real time: the emulated span at the replay's speed; the
    // network need not wake it, what it brings is read at the next wake-up.
    const int microseconds = std::min(WaitMicroseconds(RealSpanUntil(Real, wake)), PeerWaitMilliseconds(*this, INT32_MAX / 1000) * 1000);
    if (WaitForEvent(Window.EventConnection, e, microseconds)) {
      // The wait has just taken in everything the display had sent.
      const PitTime at = InputTime(*this, from, until);
      bool input = TakeEvent(*this, pc, e, at);
      input |= TakeQueuedEvents(*this, pc, at);
      if (input) return;
    }
    // The network is served at the wait's end; before it only when something is
    // due to go out (a paused session still answers the other machine).
    if (Route.Gate && (IsPaused(*this) || Route.Gate->ServeWithinMs() == 0) && !ServePeer(*this, pc)) return;
    if (TakeStopSignal(*this, pc, InputTime(*this, from, until))) return;
    if (TakeWaitingBreaks(*this, pc, from, until)) return;
    FollowSessionTitle(*this);
    RefreshNotes(*this);
    if (PacedNow(Real) >= phaseChange) {
      TakeHostInput(*this, std::min(PacedNow(Real), until));
      PresentNow(*this, pc);
    }
  }
}

void SdlHost::WriteError(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  if (Errors.size() < 4096) Errors += utf8;
}
