#include "server/ipv6_key.h"

#include <cstring>

namespace meet {

uint32_t Ipv6Key(const uint8_t (&address)[16]) {
  static constexpr uint8_t Mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  uint8_t b[4];
  if (std::memcmp(address, Mapped, sizeof Mapped) == 0) {
    std::memcpy(b, address + 12, 4);
  } else {
    // FNV-1a over the network's eight bytes; the host's own eight are the sender's to vary.
    uint32_t h = 2166136261u;
    for (int i = 0; i < 8; ++i) h = (h ^ address[i]) * 16777619u;
    b[0] = uint8_t(0xF0 | (h >> 24 & 0x0F));
    b[1] = uint8_t(h >> 16);
    b[2] = uint8_t(h >> 8);
    b[3] = uint8_t(h);
  }
  uint32_t ip;
  std::memcpy(&ip, b, 4);
  return ip;
}

bool IsIpv6Key(uint32_t ip) {
  uint8_t b[4];
  std::memcpy(b, &ip, 4);
  return b[0] >= 0xF0;
}

}  // namespace meet
