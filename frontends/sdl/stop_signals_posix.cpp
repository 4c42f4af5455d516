#include "frontends/sdl/stop_signals.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t Signalled = 0;
struct sigaction OldInt;
struct sigaction OldTerm;

void OnStopSignal(int) { Signalled = 1; }

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  // A second signal finds the default action again: a program that does not
  // come to an end can still be stopped.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &OldInt);
  sigaction(SIGTERM, &action, &OldTerm);
}

void RestoreStopSignals() {
  sigaction(SIGINT, &OldInt, nullptr);
  sigaction(SIGTERM, &OldTerm, nullptr);
}

bool StopSignalled() { return Signalled != 0; }
