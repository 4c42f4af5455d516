#pragma once
#include <string>
#include <vector>

#include "session/options.h"
#include "session/replay/replay_player.h"
#include "session/replay/replay_recorder.h"
#include "session/script.h"

// What --record and --replay add to a run, on either host.
struct ReplayParts {
  bool Recording = false;
  bool Replaying = false;
  ReplayRecorder Recorder;
  ReplayPlayer Player;
};

// --replay: loads the file and takes the PC's settings (adapter, memory, clock)
// from it into `options`; the script may only take snapshots. False with one line for stderr.
bool LoadReplayFor(HostOptions& options, const std::vector<ScriptAction>& script, ReplayParts& parts,
                   std::string& error);
// Puts the recorder or the player on the runner; a replay runs until its recording ends.
void AttachReplayParts(HostRunner& runner, ReplayParts& parts);
// The run's exit status once the replay has had its say on the runner's error stream.
int FinishReplay(const ReplayParts& parts, HostRunner& runner, int status);
// --replay-info: prints the description, or the one line of what is wrong (status 2).
int ShowReplayInfo(const std::string& path);
