#pragma once
#include <cstdint>

// The keyboard controller: set-1 bytes arrive one at a time from the host and
// are latched at port 60h; the port 61h acknowledge pulse lets the next one in.
struct KeyboardController {
  static constexpr int QueueSize = 256;
  uint8_t Queue[QueueSize] = {};
  uint16_t QueueHead = 0;   // next byte to latch
  uint16_t QueueCount = 0;
  uint8_t Latch = 0;        // what port 60h reads
  bool LatchFresh = false;  // latched and not yet read
  uint32_t Dropped = 0;     // bytes lost to a full queue
};

// Host side: one make or break byte. Returns false when the queue is full.
bool EnqueueScanByte(KeyboardController& k, uint8_t byte);
bool LatchNextByte(KeyboardController& k);  // true when a byte was latched
uint8_t ReadKeyboardData(KeyboardController& k);
