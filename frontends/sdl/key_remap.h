#pragma once
#include "session/pc_key.h"
#include "session/settings/settings.h"

// The players' keys as the settings bind them: a bound physical key sends the
// game its player's own key; while a match runs, a key the game would read
// for an action that was bound elsewhere sends nothing.
struct KeyRemap {
  PcKey Sends[PcKeySlots];       // by the physical key's slot
  bool MovedAway[PcKeySlots] = {};
};

void BuildKeyRemap(KeyRemap& b, const HostSettings& settings);
// What the game gets for a physical key; Make 0: nothing.
PcKey GameKeyFor(const KeyRemap& b, PcKey physical, bool inMatch);
