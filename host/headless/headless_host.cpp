#include "host/headless/headless_host.h"

#include <cstdio>

void HeadlessHost::WriteError(std::string_view utf8) {
  ErrorText.append(utf8);
  if (EchoErrors) std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

int RunHeadless(HeadlessHost& host, Pc& pc) { return RunSession(host, pc); }
