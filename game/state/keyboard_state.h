#pragma once
#include <cstdint>

#include "platform/memory.h"

// Held keys by set-1 make code, written only by the program's keyboard routine.
struct KeyboardState {
  volatile uint8_t KeyDown[128] = {};
  bool KeyboardInstalled = false;
  FarPtr SavedKeyboardVector;
};

// Scan codes of the keys the round reads directly.
namespace ScanCode {
constexpr uint8_t Esc = 0x01, Two = 0x03, F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F10 = 0x44;
}
