#pragma once
#include <cstdint>
#include <string_view>

#include "session/pc_key.h"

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
