/*
 * Holds the low-resolution flag and adapter number, both starting cleared.
 */
#pragma once
#include <cstdint>

struct DisplayState {
  bool LowResActive = false;
  int16_t LowResAdapter = 0;
};
