#pragma once
#include <cstdint>
#include <string_view>

// A key of the PC keyboard as scan code set 1 names it.
struct PcKey {
  uint8_t Make = 0;       // 0: no PC key sits at that position
  bool Extended = false;  // sent after an E0 prefix
};

// One slot per PC key: the make code, plus 80h for the E0 keys.
constexpr int PcKeySlots = 256;
constexpr int SlotOf(PcKey k) { return k.Make | (k.Extended ? 0x80 : 0); }
constexpr PcKey KeyOfSlot(int slot) { return PcKey{uint8_t(slot & 0x7F), (slot & 0x80) != 0}; }

// The PC key at each physical position of a keyboard of today, named twice:
// by its USB usage (which SDL scancodes are) and by the browser's
// KeyboardEvent.code, so every host maps the same positions the same way.
struct PhysicalKey {
  uint16_t Usage;    // USB HID keyboard page
  const char* Code;  // KeyboardEvent.code
  PcKey Key;
};
struct PhysicalKeyTable {
  const PhysicalKey* Keys;
  int Count;
};
PhysicalKeyTable PhysicalKeys();

// The PC key at a position given by its KeyboardEvent.code; no key for an unknown name.
PcKey PcKeyOfCode(std::string_view code);
