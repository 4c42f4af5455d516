#include "host/sdl/sdl_link.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/sdl/event_handler.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/event_wait.h"
#include "host/sdl/stop_signals.h"

namespace {

// A stop signal need not interrupt the wait (another thread may take it), so
// no single wait is longer; longer than a tick, so that a tick is one wait.
constexpr PitTime LongestWait = PitFromMilliseconds(100);
// The world generator polls for keys hundreds of times in a few milliseconds.
constexpr PitTime PollInterval = PitHz / 1000;

// Turns a pending stop signal into the PC's stop request; true when that is new.
bool TakeStopSignal(Pc& pc) {
  if (!StopSignalled() || pc.QuitRequested) return false;
  pc.QuitRequested = true;
  return true;
}

// Blink and cursor phases change every 8 frames of the 70 Hz display: the
// first PIT time at which PhaseAt of the milliseconds gives the next phase.
PitTime NextPhaseChange(PitTime now) {
  const uint64_t frame = MillisecondsFromPit(now) * 70 / 1000;
  const uint64_t nextFrame = (frame / 8 + 1) * 8;
  const uint64_t ms = (nextFrame * 1000 + 69) / 70;
  return (ms * PitHz + 999) / 1000;
}

// Rounded up, so a wait never ends before its time.
int TimeoutMilliseconds(PitTime span) {
  const uint64_t ms = (span * 1000 + PitHz - 1) / PitHz;
  return int(std::clamp<uint64_t>(ms, 1, MillisecondsFromPit(LongestWait)));
}

// Events SDL has queued already; SDL_PollEvent would look at the display
// connection again for every one of them.
bool TakeQueuedEvents(SdlHost& host, Pc& pc) {
  bool input = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) input |= HandleEvent(host, pc, e);
  return input;
}

}  // namespace

void PresentNow(SdlHost& host, const Pc& pc) {
  PresentIfChanged(host.Screen, host.Window.Window, pc, PhaseAt(MillisecondsFromPit(host.Now())));
}

bool TakePendingEvents(SdlHost& host, Pc& pc) {
  SDL_PumpEvents();
  return TakeQueuedEvents(host, pc);
}

void SdlHost::ReleaseTimeSlice(Pc& pc, PitTime wakeAt) {
  // During the shutdown handler the stop request stays set and the program
  // still waits: only a request made in this call ends the wait early.
  const bool quitBefore = pc.QuitRequested;
  const auto quitNew = [&] { return pc.QuitRequested && !quitBefore; };
  TakeStopSignal(pc);
  Player.ApplyDue(pc, Now());
  // The script has run out: end as a closed window would.
  if (QuitWhenScriptEnds && Player.Finished()) pc.QuitRequested = true;
  if (quitNew()) return;

  // The program waits because its frame is done: show it now.
  PresentNow(*this, pc);
  if (Audio) KeepAudioAwake(*Audio, pc.Speaker, Now());
  for (;;) {
    const PitTime now = Now();
    if (now >= wakeAt) return;
    if (now >= Player.NextTime()) {
      Player.ApplyDue(pc, now);
      return;
    }
    // Only a blink or cursor that can be seen needs a wake-up of its own.
    const PitTime phaseChange = PictureFollowsPhase(pc) ? NextPhaseChange(now) : PitNever;
    const PitTime until = std::min({wakeAt, Player.NextTime(), phaseChange, now + LongestWait});
    SDL_Event e;
    bool input = false;
    if (WaitForEvent(Window.EventConnection, e, TimeoutMilliseconds(until - now))) {
      // The wait has just taken in everything the display had sent.
      input = HandleEvent(*this, pc, e);
      input |= TakeQueuedEvents(*this, pc);
    }
    TakeStopSignal(pc);
    if (input || quitNew()) return;
    if (Now() >= phaseChange) PresentNow(*this, pc);
  }
}

void SdlHost::PollInput(Pc& pc) {
  TakeStopSignal(pc);
  const PitTime now = Now();
  if (PolledOnce && now - LastPoll < PollInterval) return;
  PolledOnce = true;
  LastPoll = now;
  TakePendingEvents(*this, pc);
}

void SdlHost::WriteError(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }
