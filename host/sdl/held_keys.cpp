/*
 * Keeps one flag per key slot for the make codes queued, so that a break code follows only a key
 * that is down. SendMake and SendBreak change the flag only once the controller has taken the
 * code.
 */
#include "host/sdl/held_keys.h"

namespace {

bool Send(KeyboardController& k, PcKey key, bool down) { return QueueKey(k, key.Make, key.Extended, down); }

}  // namespace

bool SendMake(HeldKeys& held, KeyboardController& k, PcKey key) {
  if (key.Make == 0 || !Send(k, key, true)) return false;
  held.Down[SlotOf(key)] = true;
  return true;
}

bool SendBreak(HeldKeys& held, KeyboardController& k, PcKey key) {
  if (key.Make == 0 || !held.Down[SlotOf(key)] || !Send(k, key, false)) return false;
  held.Down[SlotOf(key)] = false;
  return true;
}

bool ReleaseAll(HeldKeys& held, KeyboardController& k) {
  bool sent = false;
  for (int slot = 0; slot < PcKeySlots; ++slot) {
    if (!held.Down[slot]) continue;
    sent |= Send(k, KeyOfSlot(slot), false);
    // Cleared even when the break was not queued: after this call no key counts as down.
    held.Down[slot] = false;
  }
  return sent;
}

bool IsDown(const HeldKeys& held, PcKey key) { return key.Make != 0 && held.Down[SlotOf(key)]; }
