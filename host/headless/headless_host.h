#pragma once
#include <string>

#include "host/script.h"
#include "platform/pc.h"

struct WavRecorder;

// No window, no audio device: a virtual clock that moves only while the program
// waits, and a script whose actions happen at those waits once their time has come.
struct HeadlessHost : HostLink {
  PitTime Clock = 0;
  ScriptPlayer Player;
  std::string ErrorText;     // everything written to the error stream
  bool EchoErrors = true;    // also pass it on to the real stderr
  bool QuitWhenScriptEnds = true;  // tests of single procedures just let time pass
  uint64_t Releases = 0;
  WavRecorder* Wav = nullptr;  // --wav: the speaker is recorded as the clock moves

  PitTime Now() override { return Clock; }
  void ReleaseTimeSlice(Pc& pc, PitTime wakeAt) override;
  void WriteError(std::string_view utf8) override;
};

// Runs the whole program with the host's script on a fresh PC; used by the
// headless front end and by tests, which then look at the PC.
int RunHeadless(HeadlessHost& host, Pc& pc);
