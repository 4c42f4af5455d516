#include "server/metrics.h"

#include <unistd.h>

#include <cstdio>

namespace meet {

// The second figure of /proc/self/statm, in pages.
uint64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long long size = 0, resident = 0;
  const bool read = f && std::fscanf(f, "%llu %llu", &size, &resident) == 2;
  if (f) std::fclose(f);
  return read ? resident * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace meet
