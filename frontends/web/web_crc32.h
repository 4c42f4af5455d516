#pragma once
#include <cstddef>
#include <cstdint>

// zlib's CRC-32 by the page's own table (the tests hold it to zlib's).
uint32_t WebCrc32(uint32_t crc, const uint8_t* data, size_t size);
