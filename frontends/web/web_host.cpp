#include "frontends/web/web_host.h"

#include <algorithm>
#include <string>

#include "frontends/common/paced_clock.h"
#include "session/pc_keys.h"
#include "session/peer_gate.h"
#include "session/seats.h"
#include "frontends/web/web_page.h"

namespace {

// While paused, only the page's events wake the host.
constexpr int LongestWait = 3600 * 1000;
// How long one wait for the other player's keys lasts before the page's own events are taken.
constexpr int PeerPollMilliseconds = 20;

int TimeoutMilliseconds(PitTime realSpan) {
  return int(SleepUnits(realSpan, PitFromMilliseconds(LongestWait), 1000));
}

}  // namespace

void ShowNow(WebHost& host, const Pc& pc) {
  ShowIfChanged(host.Screen, pc, PhaseAt(MillisecondsFromPit(host.Clock)));
}

void OfferKeys() {
  const PhysicalKeyTable all = PhysicalKeys();
  for (int i = 0; i < all.Count; ++i)
    web_add_key(all.Keys[i].Code, SlotOf(all.Keys[i].Key), TankSeatOfKey(all.Keys[i].Key) >= 0);
  for (int a = 0; a < TankActions; ++a) web_add_pad_control(ActionName(Action(a)), 1 << PadControlOf(Action(a)));
  web_add_pad_control("start", 1 << PadStart);
  web_add_pad_control("back", 1 << PadBack);
}

bool IsPaused(const WebHost& host) { return host.PausedByBlur || host.Replay.Paused; }

namespace {

void ShowPauseAndSpeed(const WebHost& host) {
  std::string status = IsPaused(host) ? "paused" : "";
  if (host.Replaying && host.Replay.Quarters != 4) {
    const std::string speed = "replay " + SpeedName(host.Replay.Quarters);
    status = status.empty() ? speed : status + ", " + speed;
  }
  web_show_status(status.c_str());
}

void ApplyPause(WebHost& host, bool wasPaused) {
  const bool paused = IsPaused(host);
  if (paused == wasPaused) return;
  PauseClock(host.Real, paused);
  // The sound goes on only where the speaker still sounds.
  web_run_audio(!paused && !host.Audio.Pacing.Paused ? 1 : 0);
  ShowPauseAndSpeed(host);
}

// The replay's own controls, the pause and speed followed by the page's
// clock; true when the key ends the wait (a jump, the end).
bool ControlReplay(WebHost& host, Pc& pc, int key, bool repeat) {
  if (!host.Replaying) return false;
  const bool was = IsPaused(host);
  const ReplayKeyEffect effect = PressReplayKey(host.Replay, pc, host.Clock, ReplayKey(key), repeat);
  if (effect == ReplayKeyEffect::Pause) ApplyPause(host, was);
  if (effect == ReplayKeyEffect::Speed) {
    SetClockSpeed(host.Real, host.Replay.Quarters);
    ShowPauseAndSpeed(host);
  }
  return effect == ReplayKeyEffect::Quit || effect == ReplayKeyEffect::Jump;
}

// Hidden or without the focus, the page lets go of every key, and stands still when asked to.
bool ChangeFocus(WebHost& host, Pc& pc, bool lost) {
  const bool released = RouteLetGoOfAll(host, pc);
  LetGoOfPads(host.Pads);
  LetGoOfTouch(host.Touch);
  if (!lost || host.PauseOnBlur) {
    const bool was = IsPaused(host);
    host.PausedByBlur = lost;
    ApplyPause(host, was);
  }
  return released;
}

}  // namespace

bool TakePageEvents(WebHost& host, Pc& pc, PitTime at) {
  bool input = false;
  int32_t event[2] = {};
  for (int kind; (kind = web_take_event(event)) != WebEventNone;) {
    TakeHostInput(host, at);
    if (kind == WebEventReleaseAll) {
      input |= RouteLetGoOfAll(host, pc);
      LetGoOfPads(host.Pads);
      LetGoOfTouch(host.Touch);
    } else if (kind == WebEventFocus) {
      input |= ChangeFocus(host, pc, event[0] != 0);
    } else if (kind == WebEventReplay) {
      input |= ControlReplay(host, pc, event[0], event[1] != 0);
    } else if (host.Replaying) {
      // A replay's keys all come from its file.
    } else if (kind == WebEventPad) {
      input |= SetPadControls(host.Pads, host, pc, event[0], uint32_t(event[1]), IsPaused(host));
    } else if (kind == WebEventTouch) {
      input |= SetTouchControls(host.Touch, host, pc, event[0], uint32_t(event[1]), IsPaused(host));
    } else if (kind == WebEventKey) {
      const PcKey key = KeyOfSlot(event[0]);
      // A repeat comes as the make code again, as a PC keyboard's typematic repeat.
      if (!event[1]) input |= RouteLetGo(host, pc, key);
      else if (IsDown(host.Route.Held, key)) input |= RouteRepeat(host, pc, key);
      else input |= RouteHold(host, pc, RoutedKey(host, KeySource::Keyboard, key));
    }
  }
  return input;
}

namespace {

void ResyncPageSound(WebHost& host, const Pc& pc) {
  ResyncReader(pc.Speaker.Schedule, host.Audio.Reader, pc.Speaker.CurrentMilliHz);
  host.Audio.Pacing.Started = false;
}

// The page's side of the pacing step; its sleep hands the wait to the browser (Asyncify).
struct PagePace final : PaceHooks {
  WebHost& Host;
  explicit PagePace(WebHost& host) : PaceHooks(host.Pacer), Host(host) {}

  PitTime Due() const override { return PacedNow(Host.Real); }
  void RestartAt(PitTime paced) override {
    const PitTime due = PacedNow(Host.Real);
    if (!Host.Real.Anchor.Paused && paced < due) Host.LetGo += due - paced;
    SetPacedNow(Host.Real, paced);
  }
  uint32_t Speed() const override { return Host.Real.Anchor.Quarters; }
  bool ClockStopped() const override { return Host.Real.Anchor.Paused; }
  void Show(Pc& pc) override { ShowNow(Host, pc); }

  void FrameDone(Pc& pc) override {
    ShowNow(Host, pc);
    KeepAudioAwake(Host.Audio, pc.Speaker, Host.Clock);
  }

  void ResyncSound(Pc& pc) override { ResyncPageSound(Host, pc); }

  // The browser runs on meanwhile; a page event wakes the sleep.
  bool Sleep(PitTime wake, int mostMs) override {
    web_wait(std::min(TimeoutMilliseconds(RealSpanUntil(Host.Real, wake)), mostMs));
    return true;
  }

  bool TakeEvents(Pc& pc, PitTime at) override { return TakePageEvents(Host, pc, at); }

  // The page's sleep cannot wake on the network: the gate waits for it
  // instead (PeerPollMs), and the page's events are taken between.
  bool SleepForNetwork(int) override { return true; }
  int PeerPollMs() const override { return PeerPollMilliseconds; }
};

}  // namespace

void WebHost::Pace(Pc& pc, PitTime until) {
  PagePace hooks(*this);
  PaceTo(*this, hooks, pc, until);
}

// Emulated time starts (and a replay started again from its beginning starts again) with the page ready.
void WebHost::BeforeStart(Pc& pc) {
  SetPacedNow(Real, Clock);
  ResyncPageSound(*this, pc);
}

// The program writes its errors a character at a time (the console's mirror):
// the console and the page get whole lines.
void WebHost::WriteError(std::string_view utf8) {
  constexpr size_t MostKept = 4096;
  if (Errors.size() < MostKept) Errors.append(utf8.substr(0, MostKept - Errors.size()));
  for (const char c : utf8) {
    constexpr size_t LongestLine = 1024;
    if (c != '\n') ErrorLine += c;
    if (c == '\n' || ErrorLine.size() >= LongestLine) FlushErrorLine(*this);
  }
}

void FlushErrorLine(WebHost& host) {
  if (host.ErrorLine.empty()) return;
  web_write_error(host.ErrorLine.c_str());
  host.ErrorLine.clear();
}
