#include "frontends/sdl/key_remap.h"

void BuildKeyRemap(KeyRemap& b, const HostSettings& settings) {
  bool bound[PcKeySlots] = {};
  for (int slot = 0; slot < PcKeySlots; ++slot) b.Sends[slot] = KeyOfSlot(slot);
  for (int side = 0; side < TankSeats; ++side)
    for (int action = 0; action < TankActions; ++action) {
      const int slot = SlotOf(settings.Keys[side][action]);
      b.Sends[slot] = TankKeys[side][action];
      bound[slot] = true;
    }
  // The game reads a key by its make code alone (the keypad's 8 is also GREEN up):
  // every key with a moved action's code falls silent, unless it is bound itself.
  for (int side = 0; side < TankSeats; ++side)
    for (int action = 0; action < TankActions; ++action) {
      const PcKey game = TankKeys[side][action];
      if (settings.Keys[side][action] == game) continue;
      for (int slot = 0; slot < PcKeySlots; ++slot)
        if ((slot & 0x7F) == game.Make && !bound[slot]) b.MovedAway[slot] = true;
    }
  for (int slot = 0; slot < PcKeySlots; ++slot) b.MovedAway[slot] &= !bound[slot];
}

PcKey GameKeyFor(const KeyRemap& b, PcKey physical, bool inMatch) {
  if (physical.Make == 0) return PcKey{};
  const int slot = SlotOf(physical);
  if (inMatch && b.MovedAway[slot]) return PcKey{};
  return b.Sends[slot];
}
