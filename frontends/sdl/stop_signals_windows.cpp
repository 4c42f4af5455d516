#include "frontends/sdl/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> Signalled{false};

// Ctrl+C, Ctrl+Break and a closed console end the program as SIGINT does on
// POSIX; a second one finds the default handler again.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  const bool again = Signalled.exchange(true);
  return again ? FALSE : TRUE;
}

}  // namespace

void InstallStopSignals() { SetConsoleCtrlHandler(&OnConsoleEvent, TRUE); }

void RestoreStopSignals() { SetConsoleCtrlHandler(&OnConsoleEvent, FALSE); }

bool StopSignalled() { return Signalled; }
