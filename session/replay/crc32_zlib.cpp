/*
 * Passes the running checksum to zlib's crc32, which continues it.
 */
#include <zlib.h>

#include "session/replay/crc32.h"

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
  return uint32_t(crc32(uLong(crc), data, uInt(size)));
}
