#include "host/web/web_host.h"

#include <algorithm>
#include <string>

#include "host/pc_keys.h"
#include "host/web/web_page.h"

namespace {

// A host that fell further behind than this (a hidden tab, a stalled machine)
// lets the lost time go instead of racing through it.
constexpr PitTime MostBehind = PitFromMilliseconds(250);

// Rounded up, so a wait never ends before its time.
int TimeoutMilliseconds(PitTime span) { return int(std::max<uint64_t>(1, (span * 1000 + PitHz - 1) / PitHz)); }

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

bool TakePageEvents(WebHost& host, Pc& pc, PitTime at) {
  bool input = false;
  int32_t event[2] = {};
  for (int kind; (kind = web_take_event(event)) != WebEventNone;) {
    TakeHostInput(host, at);
    if (kind == WebEventReleaseAll) {
      input |= RouteLetGoOfAll(host, pc);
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

void WebHost::Pace(Pc& pc, PitTime until) {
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
    web_wait(TimeoutMilliseconds(std::max(due, std::min({until, phaseChange, NextWaitingBreak(Route.Held)})) - due));
    if (TakePageEvents(*this, pc, InputTime(*this, from, until))) return;
  }
}

void WebHost::WriteError(std::string_view utf8) { web_write_error(std::string(utf8).c_str()); }
