// zlib's CRC-32 (the reflected polynomial 0xEDB88320, inverted before and after), by table.
#include "frontends/web/web_crc32.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> Table = MakeTable();

}  // namespace

uint32_t WebCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  if (!data) return 0;  // as zlib: crc32(0, nullptr, 0) is the initial value
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = Table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}
