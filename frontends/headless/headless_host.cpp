#include "frontends/headless/headless_host.h"

#include <cstdio>

#include "session/peer_gate.h"

namespace {

// Once for each pause, when the wait would reach it and the state there is final.
bool StandAtPause(HeadlessHost& h, PitTime until) {
  uint32_t pause = 0;
  const PitTime stop = h.Route.Gate->PauseStop(pause);
  if (pause == h.PauseStood || stop == PitNever || until < stop) return false;
  h.PauseStood = pause;
  return h.Player.PassWaitAt(h.Clock);
}

}  // namespace

void HeadlessHost::Pace(Pc& pc, PitTime until) {
  if (Route.Gate) {
    while (!Route.Gate->MayReach(*this, pc, until, 10))
      if (StandAtPause(*this, until)) return;
    // A correction went back in time: the wait ends there.
    if (Restored) return;
    // A pause that ended before this machine came to it is stood at all the same.
    if (StandAtPause(*this, until)) return;
  }
  Clock = until;
}

void HeadlessHost::WriteError(std::string_view utf8) {
  ErrorText.append(utf8);
  if (EchoErrors) std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

int RunHeadless(HeadlessHost& host, Pc& pc) { return RunSession(host, pc); }
