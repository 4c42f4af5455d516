#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/time.h>

#include <algorithm>

#include "netplay/enet_link.h"

uint32_t LastArrivalMsAgo(const NetLink& link) {
  timeval at{}, now{};
  if (!link.Host || ioctl(link.Host->socket, SIOCGSTAMP, &at) != 0 || gettimeofday(&now, nullptr) != 0) return 0;
  const int64_t us = (int64_t(now.tv_sec) - at.tv_sec) * 1000000 + (int64_t(now.tv_usec) - at.tv_usec);
  return uint32_t(std::clamp<int64_t>(us / 1000, 0, 60000));
}
