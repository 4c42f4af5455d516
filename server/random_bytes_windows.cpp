#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <cstdlib>

#include "server/room_code.h"

namespace meet {

void RandomBytes(uint8_t* out, size_t size) {
  if (BCryptGenRandom(nullptr, out, ULONG(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    // Codes are what keeps rooms private: never hand out a guessable one.
    std::fputs("dredmole: the system's random source failed\n", stderr);
    std::abort();
  }
}

}  // namespace meet
