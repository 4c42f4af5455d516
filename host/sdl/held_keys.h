#pragma once
#include "host/sdl/key_map.h"
#include "platform/keyboard.h"

// The keys the program has been sent a make code for and no break code yet,
// so that a key can be let go on its behalf when the window loses the keyboard.
struct HeldKeys {
  bool Down[PcKeySlots] = {};
};

// Make code (again, as typematic repeat does, when it is already down).
// These return true when bytes went to the keyboard.
bool SendMake(HeldKeys& held, KeyboardController& k, PcKey key);
// Break code, only for a key that is down.
bool SendBreak(HeldKeys& held, KeyboardController& k, PcKey key);
bool ReleaseAll(HeldKeys& held, KeyboardController& k);
bool IsDown(const HeldKeys& held, PcKey key);
