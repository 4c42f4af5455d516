#pragma once
#include <cstdint>

// The program's icon: a tank in its tunnel, drawn here as 16 x 16 pixel art.
// The window uses it, and the build writes it out as the desktop icon.
constexpr int IconSize = 16;
// 0x00RRGGBB pixels, row by row, each art pixel `scale` x `scale` times.
void IconPixels(uint32_t* out, int scale);
