#include "host/sdl/sdl_host.h"

#include <cstdio>

// Stand-in until the window host is written.
int RunSdl(const HostOptions&, PcConfig, std::vector<ScriptAction>) {
  std::fprintf(stderr, "dredmole: no window support yet; run with --headless --script FILE\n");
  return 1;
}
