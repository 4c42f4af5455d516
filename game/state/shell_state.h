/*
 * Defines a keystroke with its no-key marker, and the program-wide shell state.
 */
#pragma once
#include <cstdint>

// A BIOS keystroke: character code, then scan code.
struct KeyPress {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  friend constexpr bool operator==(KeyPress, KeyPress) = default;
};
inline constexpr KeyPress NoKey{0xDB, 0xDB};

struct ShellState {
  uint8_t ErrorCode = 1;
  uint16_t StartupVideoMode = 3;
  uint8_t AdapterCode = 0;
  KeyPress LastKey = NoKey;
  // -2: not begun; 1 to 4: the phase to run or resume; -1: complete.
  int16_t WorldGenPhase = -2;
  bool WorldReady = false;
  bool QuitRequested = false;
  int16_t TitleShift = 0;
};
