/*
 * Tells how long the last datagram read waited in the kernel, from the socket's arrival stamp.
 */
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/time.h>

#include <algorithm>

#include "transport/enet/enet_transport.h"

uint32_t EnetTransport::LastArrivalMsAgo() const {
  timeval at{}, now{};
  if (!Host || ioctl(Host->socket, SIOCGSTAMP, &at) != 0 || gettimeofday(&now, nullptr) != 0) return 0;
  // Stamp 9.998500 and now 10.002000 give 3500 us, so 3 ms; a clock set back gives 0.
  const int64_t us = (int64_t(now.tv_sec) - at.tv_sec) * 1000000 + (int64_t(now.tv_usec) - at.tv_usec);
  return uint32_t(std::clamp<int64_t>(us / 1000, 0, 60000));
}
