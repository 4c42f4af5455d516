#include "host/web/web_host.h"

#include <algorithm>
#include <string>

#include "host/pc_keys.h"
#include "host/peer_gate.h"
#include "host/web/web_page.h"

namespace {

// A host that fell further behind than this (a hidden tab, a stalled machine)
// lets the lost time go instead of racing through it.
constexpr PitTime MostBehind = PitFromMilliseconds(250);
// While paused, only the page's events wake the host.
constexpr int LongestWait = 3600 * 1000;
// How long one wait for the other player's keys lasts before the page's own events are taken.
constexpr int PeerPollMilliseconds = 20;

// Rounded up, so a wait never ends before its time.
int TimeoutMilliseconds(const WebClock& c, PitTime span) {
  const uint64_t real = std::min<uint64_t>(span, PitFromMilliseconds(LongestWait) * 16) * 4 / c.Quarters;
  return int(std::clamp<uint64_t>((real * 1000 + PitHz - 1) / PitHz, 1, LongestWait));
}

// Input arrives inside the wait that began at `from`: after its start, and
// not beyond its end, so a replay can put it at the same wait.
PitTime InputTime(const WebHost& host, PitTime from, PitTime until) {
  return std::clamp(PacedNow(host.Real), from + 1, until);
}

void LetLostTimeGo(WebHost& host, PitTime until) {
  if (PacedNow(host.Real) > until + MostBehind) SetPacedNow(host.Real, until + MostBehind);
}

}  // namespace

void ShowNow(WebHost& host, const Pc& pc) {
  ShowIfChanged(host.Screen, pc, PhaseAt(MillisecondsFromPit(host.Clock)));
}

void OfferKeys() {
  const PhysicalKeyTable all = PhysicalKeys();
  for (int i = 0; i < all.Count; ++i) web_add_key(all.Keys[i].Code, SlotOf(all.Keys[i].Key));
}

bool IsPaused(const WebHost& host) { return host.PausedByBlur || host.PausedByKey; }

namespace {

constexpr uint32_t SlowestQuarters = 1, FastestQuarters = 64;

void ShowPauseAndSpeed(const WebHost& host) {
  std::string status = IsPaused(host) ? "paused" : "";
  if (host.Replaying && host.Real.Quarters != 4) {
    const uint32_t q = host.Real.Quarters;
    const std::string speed = q >= 4 ? std::to_string(q / 4) + "x" : "1/" + std::to_string(4 / q) + "x";
    status = status.empty() ? "replay " + speed : status + ", replay " + speed;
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

// The replay's own controls; true when it was asked to end.
bool ControlReplay(WebHost& host, Pc& pc, int control) {
  if (!host.Replaying) return false;
  if (control == WebReplayEnd) {
    if (pc.QuitRequested) return false;
    pc.QuitRequested = true;
    return true;
  }
  if (control == WebReplayPause) {
    const bool was = IsPaused(host);
    host.PausedByKey = !host.PausedByKey;
    ApplyPause(host, was);
  } else if (control == WebReplayFaster || control == WebReplaySlower) {
    const uint32_t q = host.Real.Quarters;
    SetClockSpeed(host.Real, std::clamp(control == WebReplayFaster ? q * 2 : q / 2, SlowestQuarters, FastestQuarters));
    ShowPauseAndSpeed(host);
  }
  return false;
}

// Hidden or without the focus, the page lets go of every key, and stands still when asked to.
bool ChangeFocus(WebHost& host, Pc& pc, bool lost) {
  const bool released = RouteLetGoOfAll(host, pc);
  LetGoOfPads(host.Pads);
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
    } else if (kind == WebEventFocus) {
      input |= ChangeFocus(host, pc, event[0] != 0);
    } else if (kind == WebEventReplay) {
      input |= ControlReplay(host, pc, event[0]);
    } else if (host.Replaying) {
      // A replay's keys all come from its file.
    } else if (kind == WebEventPad) {
      input |= SetPadControls(host.Pads, host, pc, event[0], uint32_t(event[1]), IsPaused(host));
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

// Network play: the clock reaches `until` only once the other player's keys
// up to it are known; meanwhile the page's events are taken. After a wait the
// paced clock starts again from here, so the game does not race to make up
// for it. False when the program was asked to stop meanwhile.
bool WaitForPeer(WebHost& host, Pc& pc, PitTime until) {
  // A correction went back in time: the wait ends there, and the paced clock stays.
  if (host.Route.Gate->MayReach(host, pc, until, 0)) return !host.Restored;
  ShowNow(host, pc);
  while (!host.Route.Gate->MayReach(host, pc, until, PeerPollMilliseconds)) {
    TakePageEvents(host, pc, host.Clock);
    if (pc.QuitRequested) return false;
  }
  if (host.Restored) return false;
  SetPacedNow(host.Real, host.Clock);
  return true;
}

}  // namespace

void WebHost::Pace(Pc& pc, PitTime until) {
  if (Route.Gate && !WaitForPeer(*this, pc, until)) return;
  // Frames played again after a correction are neither shown nor paced.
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
    ResyncReader(pc.Speaker.Schedule, Audio.Reader, pc.Speaker.CurrentMilliHz);
    Audio.Pacing.Started = false;
  }
  const PitTime from = Clock;
  // The program waits because its frame is done: show it now.
  ShowNow(*this, pc);
  KeepAudioAwake(Audio, pc.Speaker, Clock);
  // Input that came while the program worked belongs to this wait.
  if (TakePageEvents(*this, pc, InputTime(*this, from, until))) return;
  for (;;) {
    if (TakeWaitingBreaks(*this, Route.Held, pc.Keyboard, PacedNow(Real), InputTime(*this, from, until))) return;
    LetLostTimeGo(*this, until);
    const PitTime due = PacedNow(Real);
    if (due >= until) {
      Clock = until;
      return;
    }
    // Only a blink or cursor that can be seen needs a wake-up of its own.
    const PitTime phaseChange = PictureFollowsPhase(pc) ? NextPhaseChange(Clock) : PitNever;
    if (due >= phaseChange) {
      TakeHostInput(*this, due);
      ShowNow(*this, pc);
      continue;
    }
    const PitTime wakeAt = Real.Paused ? PitNever : std::min({until, phaseChange, NextWaitingBreak(Route.Held)});
    web_wait(TimeoutMilliseconds(Real, wakeAt == PitNever ? PitNever : std::max(due, wakeAt) - due));
    if (TakePageEvents(*this, pc, InputTime(*this, from, until))) return;
  }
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
