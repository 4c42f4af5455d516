#include <sys/random.h>

#include <cstdio>
#include <cstdlib>

#include "server/room_code.h"

namespace meet {

void RandomBytes(uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = getrandom(out + got, size - got, 0);
    if (n <= 0) {
      // Codes are what keeps rooms private: never hand out a guessable one.
      std::fputs("dredmole: the system's random source failed\n", stderr);
      std::abort();
    }
    got += size_t(n);
  }
}

}  // namespace meet
