#include "host/sdl/first_picture.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The process's start in clock ticks since boot: field 22 of /proc/self/stat,
// counted after the command name, which may itself hold spaces and brackets.
bool StartTicks(unsigned long long& ticks) {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  const char* p = read ? std::strrchr(line, ')') : nullptr;
  if (!p) return false;
  for (int field = 2; field < 22 && p; ++field) p = std::strchr(p + 1, ' ');
  return p && std::sscanf(p + 1, "%llu", &ticks) == 1;
}

}  // namespace

void ReportFirstPicture() {
  const char* wanted = std::getenv("DREDMOLE_REPORT_FIRST_PICTURE");
  if (!wanted || std::strcmp(wanted, "1") != 0) return;
  unsigned long long ticks = 0;
  timespec now{};
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (!StartTicks(ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
    std::fputs("first picture: start time unknown\n", stderr);
    return;
  }
  // The start is kept in whole ticks (10 ms), rounded down: the figure errs high.
  const double startMs = double(ticks) * 1000.0 / double(perSecond);
  const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
  std::fprintf(stderr, "first picture %.0f ms after start\n", nowMs - startMs);
}
