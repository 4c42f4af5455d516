#pragma once
#include "session/runner.h"

struct WebHost;

// Tells the page the program's phase and who holds each seat (the touch
// controls and the program's keys as buttons follow them), and counts the
// emulated time for the page's tests: its ticks, and the ticks let go.
struct PhaseWatcher : SessionWatcher {
  WebHost& Host;
  PitTime NextCount = 0;
  explicit PhaseWatcher(WebHost& host) : Host(host) {}
  void PhaseChanged(HostRunner& runner, ProgramPhase from, ProgramPhase to) override;
  void Waited(HostRunner& runner, Pc& pc) override;
};
