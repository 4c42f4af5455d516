// The keyboard controller as hosts feed it: whole keys only.
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

// Checks that a key enters the controller's byte queue complete or leaves it untouched, and that a
// release is coded apart from a press. FillTo leaves a chosen number of free places, and Seen
// counts the bytes announced through the watch, which must match the growth of QueueCount.
struct Seen : KeyWatch {
  int Bytes = 0;
  void KeyQueued(uint8_t) override { ++Bytes; }
};

void FillTo(KeyboardController& k, int count) {
  while (k.QueueCount < count) EnqueueScanByte(k, 0x1E);
}

TEST(KeyboardController, ExtendedKeyGoesInWholeOrNotAtAll) {
  struct Case {
    int Free;
    bool Extended;
    bool Taken;
  };
  for (const Case c : {Case{1, true, false}, Case{2, true, true}, Case{1, false, true}, Case{0, false, false}}) {
    KeyboardController k;
    FillTo(k, KeyboardController::QueueSize - c.Free);
    Seen seen;
    k.Watch = &seen;
    const uint16_t before = k.QueueCount;
    EXPECT_EQ(QueueKey(k, 0x48, c.Extended, true), c.Taken) << c.Free << " free";
    const int bytes = c.Taken ? (c.Extended ? 2 : 1) : 0;
    EXPECT_EQ(k.QueueCount, before + bytes);
    EXPECT_EQ(seen.Bytes, bytes);
    if (c.Taken && c.Extended) {
      // The queue is a ring, so the first new byte lies at the head plus the old count, modulo the
      // size.
      EXPECT_EQ(k.Queue[(k.QueueHead + before) % KeyboardController::QueueSize], 0xE0);
    }
  }
}

TEST(KeyboardController, BreakCodeHasTheHighBitSet) {
  KeyboardController k;
  ASSERT_TRUE(QueueKey(k, 0x1C, false, false));
  ASSERT_TRUE(LatchNextByte(k));
  EXPECT_EQ(ReadKeyboardData(k), 0x9C);
}

}  // namespace
