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

// The two players' keys, action by action as [player 1, player 2].
struct KeyBindingTable {
  uint16_t Fire[2], Up[2], Down[2], Right[2], Left[2];
};
inline constexpr KeyBindingTable KeyBindings = {
    {0x1D, 0x1C}, {0x11, 0x48}, {0x2D, 0x50}, {0x20, 0x4D}, {0x1E, 0x4B}};
