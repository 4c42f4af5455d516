#include "platform/keyboard.h"

bool EnqueueScanByte(KeyboardController& k, uint8_t byte) {
  if (k.QueueCount >= KeyboardController::QueueSize) {
    ++k.Dropped;
    return false;
  }
  k.Queue[(k.QueueHead + k.QueueCount) % KeyboardController::QueueSize] = byte;
  ++k.QueueCount;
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
  k.LatchFresh = false;
  return k.Latch;
}
