// The page has no zlib: its replay files are checked by its own table.
#include "frontends/web/web_crc32.h"
#include "session/replay/crc32.h"

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) { return WebCrc32(crc, data, size); }
