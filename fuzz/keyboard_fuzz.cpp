// Any byte stream into the keyboard controller, with our BIOS routine or the
// game's own at vector 9: nothing written outside the key table, nothing stuck.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/input/key_handler.h"
#include "support/headless_machine.h"
#include "game/state/program.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckBiosBuffer(const Pc& pc) {
  const uint16_t head = pc.Mem.Word(Address::KeyboardBufferHead);
  const uint16_t tail = pc.Mem.Word(Address::KeyboardBufferTail);
  Check(head >= 0x1E && head < 0x3E && head % 2 == 0);
  Check(tail >= 0x1E && tail < 0x3E && tail % 2 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  HeadlessMachine machine;
  Pc* const pc = machine.Machine.get();
  Program& p = *machine.Game;
  const bool gameHandler = data[0] & 1;
  if (gameHandler) InstallKeyboard(p);
  const KeyboardState before = [&] {
    KeyboardState k;
    k.KeyboardInstalled = p.Keyboard.KeyboardInstalled;
    k.SavedKeyboardVector = p.Keyboard.SavedKeyboardVector;
    return k;
  }();
  // Bytes go in chunks whose length the input chooses; a chunk byte of 0xEE reads a BIOS key instead.
  size_t i = 1;
  while (i < size) {
    const size_t chunk = 1 + data[i++] % 8;
    for (size_t j = 0; j < chunk && i < size; ++j, ++i) {
      if (data[i] == 0xEE) {
        Registers r;
        r.SetAH(0x01);
        Intr(*pc, 0x16, r);
        if (!r.Zero()) {
          r.SetAH(0x00);
          Intr(*pc, 0x16, r);
        }
      } else {
        EnqueueScanByte(pc->Keyboard, data[i]);
      }
    }
    ServiceInterrupts(*pc);
    Check(pc->Keyboard.QueueCount == 0 && !pc->Keyboard.LatchFresh);
    CheckBiosBuffer(*pc);
    for (uint8_t k : p.Keyboard.KeyDown) Check(k <= 1);
    Check(p.Keyboard.KeyboardInstalled == before.KeyboardInstalled);
    Check(p.Keyboard.SavedKeyboardVector == before.SavedKeyboardVector);
    if (!gameHandler) {
      for (uint8_t k : p.Keyboard.KeyDown) Check(k == 0);  // only the game's routine writes the table
    }
  }
  if (gameHandler) {
    RestoreKeyboard(p);
    Check(GetInterruptVector(*pc, 9) == BiosKeyboardRoutine);
  }
  return 0;
}
