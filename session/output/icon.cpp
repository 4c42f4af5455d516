/*
 * Draws the icon from a table of characters: each output pixel is divided back to its art cell,
 * whose character picks the colour.
 */
#include "session/output/icon.h"

namespace {

// . earth, : tunnel, B the tank, b its tracks, g the barrel, * the shot.
constexpr const char* Art[IconSize] = {
    "................", "................", "....::::::::....", "...::::::::::...",
    "..::::gg::::::..", "..::::gg:::*::..", "..::bBBBBb:::::.", "..::bBBBBb:::::.",
    "..::bBBBBb:::::.", "..::bBBBBb:::::.", "..::bBBBBb::::..", "...:::::::::::..",
    "....::::::::....", "................", "................", "................",
};

uint32_t Colour(char c) {
  switch (c) {
    case ':': return 0x000000;
    case 'B': return 0x5555FF;
    case 'b': return 0x0000AA;
    case 'g': return 0xAAAAAA;
    case '*': return 0xFFFF55;
    default: return 0xAA5500;
  }
}

}  // namespace

void IconPixels(uint32_t* out, int scale) {
  const int side = IconSize * scale;
  // At scale 3 the side is 48, and x from 3 to 5 reads art column 1. The caller's buffer must hold
  // side * side pixels.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) out[y * side + x] = Colour(Art[y / scale][x / scale]);
}
