#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 of zlib and PNG (the reflected polynomial 0xEDB88320, inverted
// before and after), continued from `crc` (0 to start): zlib's natively, the
// page's own table in the browser, which has no zlib.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);
