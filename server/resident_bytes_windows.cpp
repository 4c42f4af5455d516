// windows.h first: psapi.h builds on it.
#include <windows.h>
#include <psapi.h>

#include "server/metrics.h"

namespace meet {

// The working set is Windows' resident memory.
uint64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? uint64_t(counters.WorkingSetSize) : 0;
}

}  // namespace meet
