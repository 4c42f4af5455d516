#pragma once
#include <cstdint>

// A key of the PC keyboard as scan code set 1 names it.
struct PcKey {
  uint8_t Make = 0;       // 0: no PC key sits at that position
  bool Extended = false;  // sent after an E0 prefix
  friend constexpr bool operator==(PcKey, PcKey) = default;
};

// One slot per PC key: the make code, plus 80h for the E0 keys.
constexpr int PcKeySlots = 256;
constexpr int SlotOf(PcKey k) { return k.Make | (k.Extended ? 0x80 : 0); }
constexpr PcKey KeyOfSlot(int slot) { return PcKey{uint8_t(slot & 0x7F), (slot & 0x80) != 0}; }
