/*
 * Supplies the fixed PC settings and the key input for tests of the bare PC, queuing each key
 * change and servicing interrupts before control returns to the test.
 */
#include "support/platform_machine.h"

PcConfig TestConfig() {
  PcConfig c;
  c.Adapter = AdapterCode::Vga;
  c.FreeMemory = 573440;
  c.Clock = DateTime{1992, 3, 14, 12, 0, 0, 0};
  return c;
}

void PlatformMachine::Press(uint8_t scan, bool extended) {
  QueueKey(Machine->Keyboard, scan, extended, true);
  ServiceInterrupts(*Machine);
}

void PlatformMachine::Release(uint8_t scan, bool extended) {
  QueueKey(Machine->Keyboard, scan, extended, false);
  ServiceInterrupts(*Machine);
}

void PlatformMachine::Tap(uint8_t scan, bool extended) {
  Press(scan, extended);
  Release(scan, extended);
}
