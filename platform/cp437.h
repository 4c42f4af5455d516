#pragma once
#include <cstdint>

// Code page 437 as the screen shows it: 01h-1Fh and 7Fh are the graphic
// symbols (smiley, card suits, arrows, house); 00h maps to U+0000.
extern const char32_t Cp437ToUnicode[256];

// The code page 437 byte that shows the code point; false if none does.
// Exact inverse of Cp437ToUnicode, so control code points other than U+0000
// have no byte here: the caller decides what a line feed or a tab means.
bool UnicodeToCp437(char32_t cp, uint8_t& out);
