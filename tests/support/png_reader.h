#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A PNG file read back for tests.
struct Png {
  uint32_t Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // 3 bytes per pixel, rows top to bottom
  uint32_t At(uint32_t x, uint32_t y) const;  // 0x00RRGGBB
};

// Reads a PNG file (through libpng) as 8-bit RGB.
bool ReadPng(const std::string& path, Png& out);
