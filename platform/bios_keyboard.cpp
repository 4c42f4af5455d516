// Our BIOS keyboard: the default routine at vector 9 (scan bytes to shift flags
// and the type-ahead buffer of character and scan code pairs, US layout) and
// the keyboard service, interrupt 16h.
#include "platform/bios_keyboard.h"

#include <cctype>

#include "platform/pc.h"

namespace {

// The low four bits follow keys held down, the high four are states that a key press toggles.
constexpr uint8_t ShiftRight = 0x01, ShiftLeft = 0x02, CtrlBit = 0x04, AltBit = 0x08;
constexpr uint8_t ScrollActive = 0x10, NumActive = 0x20, CapsActive = 0x40, InsertActive = 0x80;
constexpr uint32_t Flags2 = 0x00418;  // bit 0 left Ctrl, 1 left Alt, 4-7 lock keys held
constexpr uint8_t PrefixE0 = 0x02, RightCtrl = 0x04, RightAlt = 0x08;  // at 0040:0096

// Characters of the main block for scan codes 00h..39h: plain and shifted.
constexpr char Plain[] =
    "\0\x1b" "1234567890-=\b\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 ";
constexpr char Shifted[] =
    "\0\x1b" "!@#$%^&*()_+\b\0" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0*\0 ";
static_assert(sizeof(Plain) == 0x3A + 1 && sizeof(Shifted) == 0x3A + 1);
constexpr char KeypadDigits[] = "789-456+1230.";  // scan codes 47h..53h

uint8_t& ShiftByte(Pc& pc) { return *pc.Mem.At(Address::ShiftFlags); }
uint8_t& Status3(Pc& pc) { return *pc.Mem.At(Address::KeyboardStatus3); }

// The buffer is a ring of 16 words at offsets 1Eh to 3Ch; a tail at 3Ch wraps to 1Eh. Equal head
// and tail mean empty, so one slot stays unused and 15 keys fit.
void PutKey(Pc& pc, uint8_t character, uint8_t scan) {
  const uint16_t head = pc.Mem.Word(Address::KeyboardBufferHead);
  const uint16_t tail = pc.Mem.Word(Address::KeyboardBufferTail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= 0x3E) next = 0x1E;
  if (next == head) return;  // buffer full: the key is lost, as on a PC (without the beep)
  pc.Mem.SetWord(Address::BiosData + tail, uint16_t(character | (scan << 8)));
  pc.Mem.SetWord(Address::KeyboardBufferTail, next);
}

// Function keys F1-F10 and their Shift, Ctrl and Alt variants have scan codes of their own.
uint8_t FunctionKeyScan(uint8_t scan, uint8_t flags) {
  // F3 is scan code 3Dh, so n is 2: Alt gives 6Ah, Ctrl 60h and Shift 56h. Alt wins over Ctrl, and
  // Ctrl over Shift.
  const uint8_t n = uint8_t(scan - 0x3B);
  if (flags & AltBit) return uint8_t(0x68 + n);
  if (flags & CtrlBit) return uint8_t(0x5E + n);
  if (flags & (ShiftLeft | ShiftRight)) return uint8_t(0x54 + n);
  return scan;
}

// The order of the tests matters: function keys, keypad and E0h keys are settled before the main
// block tables are indexed. A key stored with character 0 is told apart by its scan code alone.
void TranslateMake(Pc& pc, uint8_t scan, bool extended) {
  const uint8_t flags = ShiftByte(pc);
  const bool shift = flags & (ShiftLeft | ShiftRight);
  const bool ctrl = flags & CtrlBit;
  const bool alt = flags & AltBit;
  if (scan >= 0x3B && scan <= 0x44) return PutKey(pc, 0, FunctionKeyScan(scan, flags));
  if (scan == 0x57 || scan == 0x58) {
    // F12 is 58h, one above the base: with Ctrl it stores 89h + 1 = 8Ah.
    const uint8_t base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
    return PutKey(pc, 0, uint8_t(base + (scan - 0x57)));
  }
  if (scan >= 0x47 && scan <= 0x53) {
    // Num Lock and Shift cancel each other, so digits come when exactly one of them is on. The
    // separate cursor keys arrive with E0h and never give digits.
    const bool digits = !extended && (((flags & NumActive) != 0) != shift);
    const char c = KeypadDigits[scan - 0x47];
    if (digits || c == '-' || c == '+') return PutKey(pc, uint8_t(c), scan);
    // Digits have returned already, so 52h means Insert here.
    if (scan == 0x52 && !ctrl && !alt) ShiftByte(pc) ^= InsertActive;
    return PutKey(pc, 0, scan);
  }
  if (extended && scan == 0x1C) return PutKey(pc, ctrl ? 0x0A : 0x0D, 0x1C);
  if (extended && scan == 0x35) return PutKey(pc, '/', 0x35);
  // sizeof counts the string's closing zero as well, so 39h is the last scan code let through.
  if (scan >= sizeof(Plain) - 1) return;
  char c = shift ? Shifted[scan] : Plain[scan];
  // Zero in the tables marks a key without a character. Shift+Tab is zero in Shifted, so back-tab
  // has to be caught before the return.
  if (c == 0) {
    if (scan == 0x0F && shift) PutKey(pc, 0, 0x0F);  // back-tab
    return;
  }
  const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
  // Alt with the top row has codes of its own: 1 is scan code 02h and gives 78h, = is 0Dh and
  // gives 83h. Other keys keep their scan code.
  if (alt) return PutKey(pc, 0, (scan >= 0x02 && scan <= 0x0D) ? uint8_t(scan + 0x76) : scan);
  if (ctrl) {
    // Letters become control codes 1 to 26 whatever their case: C is 43h, less 40h leaves 3.
    if (letter) return PutKey(pc, uint8_t(std::toupper(static_cast<unsigned char>(c)) - '@'), scan);
    // Beyond letters, only these keys give something with Ctrl; the rest are dropped.
    switch (scan) {
      case 0x01: return PutKey(pc, 0x1B, scan);
      case 0x0E: return PutKey(pc, 0x7F, scan);
      case 0x1C: return PutKey(pc, 0x0A, scan);
      case 0x1A: return PutKey(pc, 0x1B, scan);
      case 0x1B: return PutKey(pc, 0x1D, scan);
      case 0x2B: return PutKey(pc, 0x1C, scan);
      case 0x0C: return PutKey(pc, 0x1F, scan);
      case 0x07: return PutKey(pc, 0x1E, scan);
      case 0x03: return PutKey(pc, 0, 0x03);
      default: return;
    }
  }
  // Caps Lock touches letters only and reverses Shift, so both together give a small letter.
  if (letter && (flags & CapsActive))
    c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c)))
                                                     : char(std::toupper(static_cast<unsigned char>(c)));
  PutKey(pc, uint8_t(c), scan);
}

// Lock keys toggle on the first make only, not on typematic repeats.
void ToggleLock(Pc& pc, uint8_t heldBit, uint8_t activeBit, bool make) {
  uint8_t& held = *pc.Mem.At(Flags2);
  if (!make) {
    held &= uint8_t(~heldBit);
  } else if (!(held & heldBit)) {
    // This bit stays set until the break code, so typematic repeats fall through without toggling
    // again.
    held |= heldBit;
    ShiftByte(pc) ^= activeBit;
  }
}

// Left and right keys are tracked apart and joined here, so letting go of one Ctrl while the other
// is down leaves the flag set.
void UpdateCombined(Pc& pc) {
  const uint8_t f2 = *pc.Mem.At(Flags2);
  const uint8_t s3 = Status3(pc);
  uint8_t& flags = ShiftByte(pc);
  flags = uint8_t((flags & ~(CtrlBit | AltBit)) | (((f2 & 1) || (s3 & RightCtrl)) ? CtrlBit : 0) |
                  (((f2 & 2) || (s3 & RightAlt)) ? AltBit : 0));
}

void SetBit(uint8_t& byte, uint8_t bit, bool on) { byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit); }

}  // namespace

void BiosKeyboardInterrupt(Pc& pc, void*) {
  const uint8_t byte = ReadKeyboardData(pc.Keyboard);
  uint8_t& s3 = Status3(pc);
  if (byte == 0xE0) {
    // The prefix and the code it belongs to arrive in separate interrupts, so it is kept in BIOS
    // memory between them.
    s3 |= PrefixE0;
    return;
  }
  const bool extended = (s3 & PrefixE0) != 0;
  // Cleared before the returns below, so that a prefix counts for one byte only.
  s3 &= uint8_t(~PrefixE0);
  if (byte == 0xE1 || byte == 0xFF || byte == 0x00 || byte == 0xFA || byte == 0xFE) return;
  const bool make = (byte & 0x80) == 0;
  const uint8_t scan = byte & 0x7F;
  uint8_t& flags = ShiftByte(pc);
  uint8_t& f2 = *pc.Mem.At(Flags2);
  switch (scan) {
    case 0x2A:
      if (!extended) SetBit(flags, ShiftLeft, make);  // E0 2A is a fake shift
      return;
    case 0x36:
      if (!extended) SetBit(flags, ShiftRight, make);
      return;
    case 0x1D:
      if (extended) SetBit(s3, RightCtrl, make); else SetBit(f2, 0x01, make);
      return UpdateCombined(pc);
    case 0x38:
      if (extended) SetBit(s3, RightAlt, make); else SetBit(f2, 0x02, make);
      return UpdateCombined(pc);
    case 0x3A: return ToggleLock(pc, 0x40, CapsActive, make);
    case 0x45: return ToggleLock(pc, 0x20, NumActive, make);
    case 0x46: return ToggleLock(pc, 0x10, ScrollActive, make);
    default: break;
  }
  // Break codes of ordinary keys put nothing in the buffer.
  if (make) TranslateMake(pc, scan, extended);
}

void BiosKeyboardService(Pc& pc, Registers& regs) {
  // Clearing bit 4 turns 10h into 00h, 11h into 01h and 12h into 02h.
  const uint8_t function = regs.AH() & 0xEF;  // the enhanced functions 10h-12h act alike here
  auto head = [&] { return pc.Mem.Word(Address::KeyboardBufferHead); };
  auto empty = [&] { return head() == pc.Mem.Word(Address::KeyboardBufferTail); };
  switch (function) {
    // Waits for a key by giving up time slices, then removes it by moving the head on.
    case 0x00: {
      while (empty()) ReleaseTimeSlice(pc);
      const uint16_t h = head();
      regs.AX = pc.Mem.Word(Address::BiosData + h);
      const uint16_t next = uint16_t(h + 2 >= 0x3E ? 0x1E : h + 2);
      pc.Mem.SetWord(Address::KeyboardBufferHead, next);
      break;
    }
    case 0x01:
      // Input is polled and pending interrupts run first, so that a key which has just arrived is
      // already in the buffer when it is tested.
      pc.Host.PollInput(pc);
      ServiceInterrupts(pc);
      // The zero flag set means no key. The head does not move, so a key found here is still there
      // for function 00h.
      regs.SetZero(empty());
      if (!empty()) regs.AX = pc.Mem.Word(Address::BiosData + head());
      break;
    case 0x02:
      regs.SetAL(pc.Mem.Byte(Address::ShiftFlags));
      break;
    default:
      break;
  }
}
