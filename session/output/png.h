#pragma once
#include <cstdint>
#include <string>

// Writes an 8-bit RGB PNG from 0x00RRGGBB pixels, rows `stride` pixels apart;
// false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int stride, const uint32_t* pixels);
