#pragma once
#include <cstdint>
#include <string>

// Writes an 8-bit RGB PNG from 0x00RRGGBB pixels; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels);
