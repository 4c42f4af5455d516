/*
 * Turns physical key presses and releases into PC keys routed to the machine. A press stores the
 * key it sent in its KeyboardHolds slot; repeats and the release reuse that key, so neither looks
 * up the bindings again. LetGoOfEverything empties those slots and lets go of the pads before it
 * releases the route's keys.
 */
#include "frontends/sdl/key_input.h"

#include "frontends/sdl/key_map.h"
#include "frontends/sdl/pause.h"
#include "frontends/sdl/sdl_host.h"
#include "game/state/program.h"
#include "game/state/round_state.h"

bool InMatch(const SdlHost& host) { return host.Game && TankKeysLive(host.Game->Phase); }

bool KeyboardKey(SdlHost& host, Pc& pc, int scancode, bool down) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return false;
  PcKey& holds = host.KeyboardHolds[scancode];
  if (!down) {
    const PcKey key = holds;
    holds = PcKey{};
    return RouteLetGo(host, pc, key);
  }
  // A repeat comes as the make code again, as a PC keyboard's typematic repeat.
  if (holds.Make != 0) return RouteRepeat(host, pc, holds);
  if (IsPaused(host)) return false;
  const PcKey key = RoutedKey(host, KeySource::Keyboard, GameKeyFor(host.Remap, PcKeyOf(scancode), InMatch(host)));
  if (key.Make == 0) return false;
  holds = key;
  return RouteHold(host, pc, key);
}

bool LetGoOfEverything(SdlHost& host, Pc& pc) {
  for (PcKey& k : host.KeyboardHolds) k = PcKey{};
  LetGoOfPads(host.Pads);
  return RouteLetGoOfAll(host, pc);
}

void WatchMatchEnd(SdlHost& host) {
  const bool over = host.Game && host.Game->Phase == ProgramPhase::AfterImage && host.Game->ActiveRound &&
                    host.Game->ActiveRound->MatchOver;
  // Only the wait where the match first counts as over stops the repeats; later waits leave the
  // held keys alone.
  if (over && !host.MatchEndSeen) StopRepeats(host.Route.Held);
  host.MatchEndSeen = over;
}
