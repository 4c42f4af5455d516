#include "session/os/os.h"

#include <fcntl.h>
#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void PrepareProcess() {
  // A file that reaches the size limit (ulimit -f) fails its write, which its
  // writer reports, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

int OpenToRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// $HOME when it names a folder, else the passwd entry's.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

std::string KnownPicturesFolder() { return ""; }
std::string KnownSettingsFolder() { return ""; }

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

bool MillisecondsSinceStart(double& ms) {
  unsigned long long ticks = 0;
  timespec now{};
  const long perSecond = sysconf(_SC_CLK_TCK);
  if (!StartTicks(ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return false;
  // The start is kept in whole ticks (10 ms), rounded down: the figure errs high.
  const double startMs = double(ticks) * 1000.0 / double(perSecond);
  ms = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startMs;
  return true;
}
