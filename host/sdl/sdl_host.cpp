#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/peer_gate.h"
#include "host/sdl/event_handler.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/key_input.h"
#include "host/sdl/replay_controls.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/stop_signals.h"

namespace {

// How often the window's events are looked at while the peer is awaited.
constexpr int PeerPollMilliseconds = 2;

// Input arrives inside the wait that began at `from`: after its start, and
// not beyond its end, so a replay can put it at the same wait.
PitTime InputTime(const SdlHost& host, PitTime from, PitTime until) {
  return std::clamp(PacedNow(host.Real), from + 1, until);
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

// Network play: the clock reaches `until` only once the peer's keys up to it
// are known. Meanwhile the window's events are taken every few milliseconds;
// after a wait the paced clock starts again from here, so that the game does
// not race to make up for it. False when the stop request came meanwhile.
bool WaitForPeer(SdlHost& host, Pc& pc, PitTime until) {
  // A correction went back in time: the wait ends there, and the paced clock stays.
  if (host.Route.Gate->MayReach(host, pc, until, 0)) return !host.Restored;
  PresentNow(host, pc);
  FollowSessionTitle(host);
  while (!host.Route.Gate->MayReach(host, pc, until, PeerPollMilliseconds)) {
    TakeStopSignal(host, pc, host.Clock);
    TakePendingEvents(host, pc, host.Clock);
    FollowSessionTitle(host);
    if (pc.QuitRequested) return false;
  }
  if (host.Restored) return false;
  SetPacedNow(host.Real, host.Clock);
  return true;
}

// A tap's break that waited for the program to read the key goes in once its time has come.
bool TakeWaitingBreaks(SdlHost& host, Pc& pc, PitTime from, PitTime until) {
  return TakeWaitingBreaks(host, host.Route.Held, pc.Keyboard, PacedNow(host.Real), InputTime(host, from, until));
}

}  // namespace

void PresentNow(SdlHost& host, const Pc& pc) {
  PresentIfChanged(host.Screen, host.Window.Window, pc, PhaseAt(MillisecondsFromPit(host.Clock)));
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
  if (Route.Gate && !WaitForPeer(*this, pc, until)) return;
  // Frames played again after a correction: neither shown nor paced.
  if (Route.Gate && Route.Gate->CatchingUp()) {
    Clock = until;
    return;
  }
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
      Clock = until;
      return;
    }
    // Only a blink or cursor that can be seen needs a wake-up of its own.
    const PitTime phaseChange = PictureFollowsPhase(pc) ? NextPhaseChange(Clock) : PitNever;
    const PitTime wake = std::min({until, phaseChange, std::max(due, NextWaitingBreak(Route.Held))});
    SDL_Event e;
    // The wait is real time: the emulated span at the replay's speed.
    if (WaitForEvent(Window.EventConnection, e, WaitMicroseconds(RealSpanUntil(Real, wake)))) {
      // The wait has just taken in everything the display had sent.
      const PitTime at = InputTime(*this, from, until);
      bool input = TakeEvent(*this, pc, e, at);
      input |= TakeQueuedEvents(*this, pc, at);
      if (input) return;
    }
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
