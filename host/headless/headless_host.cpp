#include "host/headless/headless_host.h"

#include <cstdio>
#include <memory>

#include "host/headless/wav_recorder.h"
#include "shell/startup.h"

void HeadlessHost::ReleaseTimeSlice(Pc& pc, PitTime wakeAt) {
  ++Releases;
  if (Wav != nullptr) RecordSpeakerUntil(*Wav, pc.Speaker, Clock);
  Player.ApplyDue(pc, Clock);
  if (Player.Finished() && QuitWhenScriptEnds) {
    // The script has run out: end as a closed window would.
    pc.QuitRequested = true;
    return;
  }
  const PitTime target = std::min(wakeAt, Player.NextTime());
  if (target > Clock) Clock = target;
  Player.ApplyDue(pc, Clock);
}

void HeadlessHost::WriteError(std::string_view utf8) {
  ErrorText.append(utf8);
  if (EchoErrors) std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

int RunHeadless(HeadlessHost& host, Pc& pc) {
  host.Player.ApplyBeforeStart(pc);
  // Keys held before the program starts have reached the BIOS by the time it looks.
  try {
    ServiceInterrupts(pc);
  } catch (const HostQuitRequest&) {
    // The program sees the request at its first wait.
  }
  const int status = RunProgram(pc);
  if (!host.Player.Problems.empty()) host.WriteError(host.Player.Problems);
  return status;
}
