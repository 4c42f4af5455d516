#pragma once
// The browser build has no zlib: all the host takes from it is the CRC-32 of
// replay files, which this gives under zlib's name (checked against zlib natively).
#include <cstddef>
#include <cstdint>

using uLong = unsigned long;
using uInt = unsigned int;
using Bytef = unsigned char;

uint32_t WebCrc32(uint32_t crc, const uint8_t* data, size_t size);
inline uLong crc32(uLong crc, const Bytef* data, uInt size) { return WebCrc32(uint32_t(crc), data, size); }
