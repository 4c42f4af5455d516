/*
 * Lists the keys of a present-day keyboard with the PC make code that each position gives, and
 * answers lookups in that list. One table serves both ways of naming a key: a caller that has USB
 * usages takes the whole table from PhysicalKeys, and one that has a browser code string asks
 * PcKeyOfCode. The table is constant, so the two functions share no changing state and may be
 * called in any order.
 */
#include "session/pc_keys.h"

#include <iterator>

namespace {

// A key whose make code travels alone, with no E0 before it.
constexpr PcKey Plain(uint8_t make) { return PcKey{make, false}; }
// A key sent with the E0 prefix. The flag is what keeps apart keys that share a make code: Enter
// and NumpadEnter are both 1Ch, but SlotOf gives 1Ch for the first and 9Ch for the second.
constexpr PcKey E0(uint8_t make) { return PcKey{make, true}; }

// Pause and Print Screen send sequences no other key does and the program has
// no use for them; the Windows and menu keys did not exist on its keyboards.
constexpr PhysicalKey Keys[] = {
    {0x29, "Escape", Plain(0x01)},
    {0x1E, "Digit1", Plain(0x02)},
    {0x1F, "Digit2", Plain(0x03)},
    {0x20, "Digit3", Plain(0x04)},
    {0x21, "Digit4", Plain(0x05)},
    {0x22, "Digit5", Plain(0x06)},
    {0x23, "Digit6", Plain(0x07)},
    {0x24, "Digit7", Plain(0x08)},
    {0x25, "Digit8", Plain(0x09)},
    {0x26, "Digit9", Plain(0x0A)},
    {0x27, "Digit0", Plain(0x0B)},
    {0x2D, "Minus", Plain(0x0C)},
    {0x2E, "Equal", Plain(0x0D)},
    {0x2A, "Backspace", Plain(0x0E)},
    {0x2B, "Tab", Plain(0x0F)},
    {0x14, "KeyQ", Plain(0x10)},
    {0x1A, "KeyW", Plain(0x11)},
    {0x08, "KeyE", Plain(0x12)},
    {0x15, "KeyR", Plain(0x13)},
    {0x17, "KeyT", Plain(0x14)},
    {0x1C, "KeyY", Plain(0x15)},
    {0x18, "KeyU", Plain(0x16)},
    {0x0C, "KeyI", Plain(0x17)},
    {0x12, "KeyO", Plain(0x18)},
    {0x13, "KeyP", Plain(0x19)},
    {0x2F, "BracketLeft", Plain(0x1A)},
    {0x30, "BracketRight", Plain(0x1B)},
    {0x28, "Enter", Plain(0x1C)},
    {0xE0, "ControlLeft", Plain(0x1D)},
    {0x04, "KeyA", Plain(0x1E)},
    {0x16, "KeyS", Plain(0x1F)},
    {0x07, "KeyD", Plain(0x20)},
    {0x09, "KeyF", Plain(0x21)},
    {0x0A, "KeyG", Plain(0x22)},
    {0x0B, "KeyH", Plain(0x23)},
    {0x0D, "KeyJ", Plain(0x24)},
    {0x0E, "KeyK", Plain(0x25)},
    {0x0F, "KeyL", Plain(0x26)},
    {0x33, "Semicolon", Plain(0x27)},
    {0x34, "Quote", Plain(0x28)},
    {0x35, "Backquote", Plain(0x29)},
    {0xE1, "ShiftLeft", Plain(0x2A)},
    {0x31, "Backslash", Plain(0x2B)},
    {0x32, "Backslash", Plain(0x2B)},  // the same key where Enter is tall; browsers name both so
    {0x1D, "KeyZ", Plain(0x2C)},
    {0x1B, "KeyX", Plain(0x2D)},
    {0x06, "KeyC", Plain(0x2E)},
    {0x19, "KeyV", Plain(0x2F)},
    {0x05, "KeyB", Plain(0x30)},
    {0x11, "KeyN", Plain(0x31)},
    {0x10, "KeyM", Plain(0x32)},
    {0x36, "Comma", Plain(0x33)},
    {0x37, "Period", Plain(0x34)},
    {0x38, "Slash", Plain(0x35)},
    {0xE5, "ShiftRight", Plain(0x36)},
    {0x55, "NumpadMultiply", Plain(0x37)},
    {0xE2, "AltLeft", Plain(0x38)},
    {0x2C, "Space", Plain(0x39)},
    {0x39, "CapsLock", Plain(0x3A)},
    {0x3A, "F1", Plain(0x3B)},
    {0x3B, "F2", Plain(0x3C)},
    {0x3C, "F3", Plain(0x3D)},
    {0x3D, "F4", Plain(0x3E)},
    {0x3E, "F5", Plain(0x3F)},
    {0x3F, "F6", Plain(0x40)},
    {0x40, "F7", Plain(0x41)},
    {0x41, "F8", Plain(0x42)},
    {0x42, "F9", Plain(0x43)},
    {0x43, "F10", Plain(0x44)},
    {0x53, "NumLock", Plain(0x45)},
    {0x47, "ScrollLock", Plain(0x46)},
    {0x5F, "Numpad7", Plain(0x47)},
    {0x60, "Numpad8", Plain(0x48)},
    {0x61, "Numpad9", Plain(0x49)},
    {0x56, "NumpadSubtract", Plain(0x4A)},
    {0x5C, "Numpad4", Plain(0x4B)},
    {0x5D, "Numpad5", Plain(0x4C)},
    {0x5E, "Numpad6", Plain(0x4D)},
    {0x57, "NumpadAdd", Plain(0x4E)},
    {0x59, "Numpad1", Plain(0x4F)},
    {0x5A, "Numpad2", Plain(0x50)},
    {0x5B, "Numpad3", Plain(0x51)},
    {0x62, "Numpad0", Plain(0x52)},
    {0x63, "NumpadDecimal", Plain(0x53)},
    {0x64, "IntlBackslash", Plain(0x56)},
    {0x44, "F11", Plain(0x57)},
    {0x45, "F12", Plain(0x58)},
    {0x58, "NumpadEnter", E0(0x1C)},
    {0xE4, "ControlRight", E0(0x1D)},
    {0x54, "NumpadDivide", E0(0x35)},
    {0xE6, "AltRight", E0(0x38)},
    {0x4A, "Home", E0(0x47)},
    {0x52, "ArrowUp", E0(0x48)},
    {0x4B, "PageUp", E0(0x49)},
    {0x50, "ArrowLeft", E0(0x4B)},
    {0x4F, "ArrowRight", E0(0x4D)},
    {0x4D, "End", E0(0x4F)},
    {0x51, "ArrowDown", E0(0x50)},
    {0x4E, "PageDown", E0(0x51)},
    {0x49, "Insert", E0(0x52)},
    {0x4C, "Delete", E0(0x53)},
};

}  // namespace

// The pointer is to the static table itself, so it stays valid for the whole run and the caller
// must not free it. The count follows the table when rows are added.
PhysicalKeyTable PhysicalKeys() { return PhysicalKeyTable{Keys, int(std::size(Keys))}; }

// Compares the whole name, case included, so "keya" does not find "KeyA".
PcKey PcKeyOfCode(std::string_view code) {
  // The first match wins. "Backslash" stands in two rows, which does no harm because both give
  // make code 2Bh; rows that share a name must go on sharing their key.
  for (const PhysicalKey& k : Keys)
    if (code == k.Code) return k.Key;
  // An empty or unlisted name ends here, after every row was tried.
  return PcKey{};
}
