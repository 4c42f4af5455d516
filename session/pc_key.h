#pragma once
#include "game/rules.h"

// One slot per PC key: the make code, plus 80h for the E0 keys.
constexpr int PcKeySlots = 256;
constexpr int SlotOf(PcKey k) { return k.Make | (k.Extended ? 0x80 : 0); }
constexpr PcKey KeyOfSlot(int slot) { return PcKey{uint8_t(slot & 0x7F), (slot & 0x80) != 0}; }
