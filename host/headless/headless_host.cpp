#include "host/headless/headless_host.h"

#include <cstdio>

#include "host/peer_gate.h"

void HeadlessHost::Pace(Pc& pc, PitTime until) {
  if (Route.Gate)
    while (!Route.Gate->MayReach(*this, pc, until, 10)) {
    }
  // A correction went back in time: the wait ends there.
  if (Restored) return;
  Clock = until;
}

void HeadlessHost::WriteError(std::string_view utf8) {
  ErrorText.append(utf8);
  if (EchoErrors) std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

int RunHeadless(HeadlessHost& host, Pc& pc) { return RunSession(host, pc); }
