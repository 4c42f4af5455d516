#include "frontends/sdl/connection_wait.h"

#include <poll.h>
#include <time.h>

bool WaitReadable(int fd, int alsoWakeOn, int microseconds) {
  pollfd ready[2] = {{fd, POLLIN, 0}, {alsoWakeOn, POLLIN, 0}};
  // Microseconds, not poll's milliseconds: at 16x speed a tick lasts 3.4 ms.
  const timespec timeout{microseconds / 1000000, long(microseconds % 1000000) * 1000};
  return ppoll(ready, alsoWakeOn < 0 ? 1 : 2, &timeout, nullptr) > 0 && (ready[0].revents & POLLIN);
}
