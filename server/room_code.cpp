#include "server/room_code.h"

#include <cstdio>
#include <cstdlib>

namespace meet {


void NewCode(char (&out)[CodeLength + 1], char server) {
  // Bytes past the last whole multiple of the alphabet are drawn again, so no letter is likelier.
  constexpr uint8_t Limit = uint8_t(256 / CodeAlphabetSize * CodeAlphabetSize);
  int filled = 0;
  if (server != 0) out[filled++] = server;
  while (filled < CodeLength) {
    uint8_t bytes[16];
    RandomBytes(bytes, sizeof bytes);
    for (uint8_t b : bytes)
      if (b < Limit && filled < CodeLength) out[filled++] = CodeAlphabet[b % CodeAlphabetSize];
  }
  out[CodeLength] = '\0';
}

uint32_t RandomToken() {
  uint8_t b[4];
  RandomBytes(b, sizeof b);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace meet
