#include "host/sdl/held_keys.h"

namespace {

// Both bytes of an E0 key or neither: half a key would confuse the BIOS.
bool Send(KeyboardController& k, PcKey key, bool down) {
  const int bytes = key.Extended ? 2 : 1;
  if (KeyboardController::QueueSize - k.QueueCount < bytes) {
    ++k.Dropped;
    return false;
  }
  if (key.Extended) EnqueueScanByte(k, 0xE0);
  EnqueueScanByte(k, down ? key.Make : uint8_t(key.Make | 0x80));
  return true;
}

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
    sent |= Send(k, PcKey{uint8_t(slot & 0x7F), (slot & 0x80) != 0}, false);
    held.Down[slot] = false;
  }
  return sent;
}

bool IsDown(const HeldKeys& held, PcKey key) { return key.Make != 0 && held.Down[SlotOf(key)]; }
