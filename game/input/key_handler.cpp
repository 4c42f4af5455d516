// The program's own keyboard routine at vector 9: a table of held keys, so that
// both players can hold several keys at once without the BIOS in between.
#include "game/input/key_handler.h"

#include "game/state/program.h"

namespace {

constexpr uint8_t KeyboardVector = 9;
constexpr uint16_t KeyboardDataPort = 0x60, KeyboardControlPort = 0x61, PicCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint8_t ClearAllKeys = 0xFF, ReleasePrefix = 0xF0;

FarPtr GetVector(Pc& pc, uint8_t number) {
  Registers r;
  r.SetAH(0x35);
  r.SetAL(number);
  Intr(pc, 0x21, r);
  return FarPtr{r.ES, r.BX};
}

void SetVector(Pc& pc, uint8_t number, FarPtr routine) {
  Registers r;
  r.SetAH(0x25);
  r.SetAL(number);
  r.DS = routine.Segment;
  r.DX = routine.Offset;
  Intr(pc, 0x21, r);
}

void ClearKeyDown(KeyboardState& k) {
  for (volatile uint8_t& entry : k.KeyDown) entry = 0;
}

// A pulse on bit 7 of port 61h tells the keyboard its byte was taken.
void AcknowledgeByte(Pc& pc) {
  OutPort(pc, KeyboardControlPort, uint8_t(InPort(pc, KeyboardControlPort) | 0x80));
  OutPort(pc, KeyboardControlPort, uint8_t(InPort(pc, KeyboardControlPort) & 0x7F));
}

uint8_t TakeByte(Pc& pc) {
  const uint8_t b = InPort(pc, KeyboardDataPort);
  AcknowledgeByte(pc);
  return b;
}

}  // namespace

void InstallKeyboard(Program& p) {
  p.Keyboard.SavedKeyboardVector = GetVector(p.pc, KeyboardVector);
  SetVector(p.pc, KeyboardVector, RegisterInterruptRoutine(p.pc, &KeyboardInterrupt, &p));
  p.Keyboard.KeyboardInstalled = true;
  ClearKeyDown(p.Keyboard);
}

void RestoreKeyboard(Program& p) {
  if (!p.Keyboard.KeyboardInstalled) return;
  SetVector(p.pc, KeyboardVector, p.Keyboard.SavedKeyboardVector);
  p.Keyboard.KeyboardInstalled = false;
}

// Never passes the byte on: while this routine is in place the BIOS sees no keys.
// KEPT: an E0h prefix needs no case of its own; it reads as the break code of
// 60h, which no key the game reads has.
void KeyboardInterrupt(Pc& pc, void* context) {
  KeyboardState& k = static_cast<Program*>(context)->Keyboard;
  const uint8_t b = TakeByte(pc);
  if (b < 0x80) {
    k.KeyDown[b] = 1;
  } else if (b == ClearAllKeys) {
    ClearKeyDown(k);
  } else if (b == ReleasePrefix) {
    // MENDED: the byte after F0h names the released key; one of 80h or more is
    // cut to its low seven bits so that it can never land outside the table.
    k.KeyDown[TakeByte(pc) & 0x7F] = 0;
  } else {
    k.KeyDown[b & 0x7F] = 0;
  }
  OutPort(pc, PicCommandPort, EndOfInterrupt);
}

void ClearBiosShiftFlags(Program& p) {
  p.pc.Mem.SetByte(Address::ShiftFlags, uint8_t(p.pc.Mem.Byte(Address::ShiftFlags) & 0xF0));
}
