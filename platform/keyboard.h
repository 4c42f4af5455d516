#pragma once
#include <cstdint>

// The keyboard controller: set-1 bytes arrive one at a time from the host and
// are latched at port 60h; the port 61h acknowledge pulse lets the next one in.
// Told of every byte the controller takes from the host, e.g. to record a session.
struct KeyWatch {
  virtual void KeyQueued(uint8_t byte) = 0;

 protected:
  ~KeyWatch() = default;
};

struct KeyboardController {
  static constexpr int QueueSize = 256;
  uint8_t Queue[QueueSize] = {};
  uint16_t QueueHead = 0;   // next byte to latch
  uint16_t QueueCount = 0;
  uint8_t Latch = 0;        // what port 60h reads
  bool LatchFresh = false;  // latched and not yet read
  uint32_t Dropped = 0;     // bytes lost to a full queue
  KeyWatch* Watch = nullptr;
};

// Host side: one make or break byte. Returns false when the queue is full.
bool EnqueueScanByte(KeyboardController& k, uint8_t byte);
// A whole key: its make or break code, after an E0 prefix for the extended
// keys, both bytes or neither (half a key would confuse the BIOS). False when full.
bool QueueKey(KeyboardController& k, uint8_t make, bool extended, bool down);
bool LatchNextByte(KeyboardController& k);  // true when a byte was latched
uint8_t ReadKeyboardData(KeyboardController& k);
