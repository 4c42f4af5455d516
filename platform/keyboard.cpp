/*
 * Scan bytes wait in a ring buffer, move one at a time into the latch and are read from there.
 * LatchFresh guards the middle step, so an unread byte is not overwritten.
 */
#include "platform/keyboard.h"

bool EnqueueScanByte(KeyboardController& k, uint8_t byte) {
  if (k.QueueCount >= KeyboardController::QueueSize) {
    ++k.Dropped;
    return false;
  }
  // The tail is computed, not stored: head 250 with 10 queued writes slot 260 % 256 = 4.
  k.Queue[(k.QueueHead + k.QueueCount) % KeyboardController::QueueSize] = byte;
  ++k.QueueCount;
  if (k.Watch) k.Watch->KeyQueued(byte);
  return true;
}

bool QueueKey(KeyboardController& k, uint8_t make, bool extended, bool down) {
  const int bytes = extended ? 2 : 1;
  if (KeyboardController::QueueSize - k.QueueCount < bytes) {
    ++k.Dropped;
    return false;
  }
  if (extended) EnqueueScanByte(k, 0xE0);
  EnqueueScanByte(k, down ? make : uint8_t(make | 0x80));
  return true;
}

bool LatchNextByte(KeyboardController& k) {
  if (k.LatchFresh || k.QueueCount == 0) return false;
  k.Latch = k.Queue[k.QueueHead];
  k.QueueHead = uint16_t((k.QueueHead + 1) % KeyboardController::QueueSize);
  --k.QueueCount;
  k.LatchFresh = true;
  return true;
}

uint8_t ReadKeyboardData(KeyboardController& k) {
  // Latch keeps its value, so a second read returns the same byte.
  k.LatchFresh = false;
  return k.Latch;
}
