#include "frontends/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "session/peer_gate.h"
#include "frontends/sdl/event_handler.h"
#include "frontends/sdl/event_wait.h"
#include "frontends/sdl/key_input.h"
#include "frontends/sdl/launcher_screen.h"
#include "frontends/sdl/pause.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/stop_signals.h"

namespace {

// While the session is paused, who paused it and how to go on, over the picture;
// while it waits for the other machine, that it does.
void ShowSessionNotice(SdlHost& host, const Pc& pc, bool drew) {
  KeepMenu(host, pc, drew);
  const PeerGate* gate = host.Route.Gate;
  if (gate) KeepNotice(host.Notice, host.Screen, host.Window.Window, gate->Paused() ? gate->Notice() : gate->WaitNotice(), drew);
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

// A network session's title tells its mode, round trip and corrections as they go.
void FollowSessionTitle(SdlHost& host) {
  if (host.Route.Gate) host.Title.Base = host.Route.Gate->Title();
  RefreshTitle(host.Title, host.Window.Window, PitSinceStart(host.Real));
}

}  // namespace

void PresentNow(SdlHost& host, const Pc& pc) {
  const bool drew = PresentIfChanged(host.Screen, host.Window.Window, pc, PhaseAt(MillisecondsFromPit(host.Clock)));
  ShowSessionNotice(host, pc, drew);
}

void RefreshNotes(SdlHost& host) {
  const PitTime now = PitSinceStart(host.Real);
  RefreshTitle(host.Title, host.Window.Window, now);
  if (SetOverlay(host.Screen, OverlayText(host.Title, now))) Redraw(host.Screen, host.Window.Window);
}

std::string_view OverlayShown(const SdlHost& host) { return host.Screen.OverlayText; }

bool TakePendingEvents(SdlHost& host, Pc& pc, PitTime at) {
  SDL_PumpEvents();
  return TakeQueuedEvents(host, pc, at);
}

namespace {

// The window's side of the pacing step; its sleep is SDL's event wait.
struct WindowPace final : PaceHooks {
  SdlHost& Host;
  SDL_Event Woken{};  // the event that ended the last sleep, not yet taken
  bool HasWoken = false;
  explicit WindowPace(SdlHost& host) : PaceHooks(host.Pacer), Host(host) {}

  PitTime Due() const override { return PacedNow(Host.Real); }
  void RestartAt(PitTime paced) override { SetPacedNow(Host.Real, paced); }
  uint32_t Speed() const override { return Host.Real.Quarters.load(std::memory_order_acquire); }
  bool ClockStopped() const override { return IsPaused(Host); }
  void Show(Pc& pc) override {
    PresentNow(Host, pc);
    OpenMenuWhenDue(Host, pc);
  }

  void FrameDone(Pc& pc) override {
    PresentNow(Host, pc);
    OpenMenuWhenDue(Host, pc);
    if (Host.Audio) KeepAudioAwake(*Host.Audio, pc.Speaker, Host.Clock);
    WatchMatchEnd(Host);
  }

  void ResyncSound(Pc& pc) override {
    if (Host.Audio) ResyncSdlAudio(*Host.Audio, pc.Speaker);
  }

  // The wait is real time: the emulated span at the replay's speed.
  bool Sleep(PitTime wake, int mostMs) override {
    const int microseconds = std::min(WaitMicroseconds(RealSpanUntil(Host.Real, wake)), mostMs * 1000);
    HasWoken = WaitForEvent(Host.Window.EventConnection, Woken, microseconds);
    return HasWoken;
  }

  // After a wake-up the wait has just taken in everything the display had
  // sent; otherwise SDL looks at the display first.
  bool TakeEvents(Pc& pc, PitTime at) override {
    if (!HasWoken) return TakePendingEvents(Host, pc, at);
    HasWoken = false;
    bool input = TakeEvent(Host, pc, Woken, at);
    input |= TakeQueuedEvents(Host, pc, at);
    return input;
  }

  // A stop signal is the host's input too: it ends the wait at `at`.
  bool TakeSignals(Pc& pc, PitTime at) override {
    if (!StopSignalled() || pc.QuitRequested) return false;
    TakeHostInput(Host, at);
    pc.QuitRequested = true;
    return true;
  }

  // The window's events and the network's datagrams wake it.
  bool SleepForNetwork(int ms) override {
    HasWoken = WaitForEvent(Host.Window.EventConnection, Woken, ms * 1000, Host.Route.Gate->Socket());
    return HasWoken;
  }

  void FollowSession(Pc& pc) override {
    FollowSessionPause(Host);
    ShowSessionNotice(Host, pc, false);
  }

  void FollowNotes() override {
    FollowSessionTitle(Host);
    RefreshNotes(Host);
  }
};

}  // namespace

void SdlHost::Pace(Pc& pc, PitTime until) {
  WindowPace hooks(*this);
  PaceTo(*this, hooks, pc, until);
}

void SdlHost::WriteError(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  if (Errors.size() < 4096) Errors += utf8;
}

void SdlHost::ShowNotice(std::string_view text) {
  // Longer than a note about a key: it tells of something lost.
  ShowNote(Title, text, PitSinceStart(Real), NoticeShownFor);
  RefreshNotes(*this);
}
