/*
 * Turns the host's key presses and releases into PC make and break codes. KeyboardHolds remembers
 * which PC key each scancode's press was given, and repeats and the release use that record
 * instead of a new lookup. So a release still matches its press when the remap or the match state
 * changed in between.
 */
#include "host/sdl/key_input.h"

#include "host/sdl/key_map.h"
#include "host/sdl/pause.h"
#include "host/sdl/sdl_host.h"
#include "state/program.h"
#include "state/round_state.h"

bool InMatch(const SdlHost& host) {
  return host.Game && host.Game->ActiveRound && !host.Game->ActiveRound->MatchOver;
}

bool KeyboardKey(SdlHost& host, Pc& pc, int scancode, bool down) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return false;
  PcKey& holds = host.KeyboardHolds[scancode];
  if (!down) {
    const PcKey key = holds;
    holds = PcKey{};
    return LetGo(host.Keys, pc.Keyboard, key, host.Clock);
  }
  // A repeat comes as the make code again, as a PC keyboard's typematic repeat.
  if (holds.Make != 0) return Repeat(host.Keys, pc.Keyboard, holds);
  // Only new presses are dropped while paused; releases and repeats of recorded keys have been
  // dealt with above.
  if (IsPaused(host)) return false;
  const PcKey key = GameKeyFor(host.Remap, PcKeyOf(scancode), InMatch(host));
  if (key.Make == 0) return false;
  holds = key;
  return Hold(host.Keys, pc.Keyboard, key, host.Clock);
}

bool LetGoOfEverything(SdlHost& host, Pc& pc) {
  for (PcKey& k : host.KeyboardHolds) k = PcKey{};
  LetGoOfPads(host.Pads);
  return ReleaseAll(host.Keys, pc.Keyboard);
}

void WatchMatchEnd(SdlHost& host) {
  const bool over = host.Game && host.Game->ActiveRound && host.Game->ActiveRound->MatchOver;
  // Acts once, on the change from not over to over.
  if (over && !host.MatchEndSeen) StopRepeats(host.Keys);
  host.MatchEndSeen = over;
}
