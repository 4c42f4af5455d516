#pragma once
#include <string>

#include "session/runner.h"

// No window, no audio device: emulated time jumps straight to where each wait
// ends, so a run takes only the program's own work.
struct HeadlessHost : HostRunner {
  std::string ErrorText;     // everything written to the error stream
  bool EchoErrors = true;    // also pass it on to the real stderr
  uint32_t PauseStood = 0;   // the session's latest pause this machine stood at

  // The virtual clock jumps, but in a network session never past a tick whose
  // keys from the other machine are not known, nor past the session's pause.
  // As the clock comes to stand at a pause, the script's next wait passes at
  // once (as a person's would while the game stands still): it looks at the
  // paused game, goes on, or leaves.
  void Pace(Pc& pc, PitTime until) override;
  void WriteError(std::string_view utf8) override;
};

// Runs the whole program with the host's script on a fresh program state; used
// by the headless front end and by tests, which then look at the PC.
int RunHeadless(HeadlessHost& host, Pc& pc);
