/*
 * Connects recording and replaying to a run and decides its exit status. LoadReplayFor has to come
 * first, since it fills the player and sets the Replaying flag that AttachReplayParts and
 * FinishReplay test. ShowReplayInfo stands apart: it describes a file without running it.
 */
#include "session/replay/replay_session.h"

#include <cstdio>

#include "session/replay/replay_info.h"

bool LoadReplayFor(HostOptions& options, const std::vector<ScriptAction>& script, ReplayParts& parts,
                   std::string& error) {
  // Checked before the file is loaded, so a refused script leaves parts and the machine settings
  // untouched.
  for (const ScriptAction& a : script)
    if (a.What != ScriptAction::Kind::Snapshot && a.What != ScriptAction::Kind::World &&
        a.What != ScriptAction::Kind::End) {
      error = options.ScriptPath + ":" + std::to_string(a.Line) +
              ": a replay's keys come from its file; its script takes only 'wait', 'snapshot' and 'world'";
      return false;
    }
  if (!LoadReplay(options.ReplayPath, parts.Player.File, error)) return false;
  parts.Player.Path = options.ReplayPath;
  parts.Replaying = true;
  // The recorded settings replace those already in options, the clock among them, so it counts as
  // given.
  options.Machine = parts.Player.File.Header.Config;
  options.ClockGiven = true;
  return true;
}

void AttachReplayParts(HostRunner& runner, ReplayParts& parts) {
  if (parts.Recording) AddWatcher(runner, parts.Recorder);
  if (!parts.Replaying) return;
  AttachReplay(runner, parts.Player);
  runner.QuitWhenScriptEnds = false;
}

int FinishReplay(const ReplayParts& parts, HostRunner& runner, int status) {
  if (!parts.Replaying) return status;
  std::string message;
  status = ReplayOutcome(parts.Player, status, message);
  if (!message.empty()) runner.WriteError(message + "\n");
  return status;
}

int ShowReplayInfo(const std::string& path) {
  ReplayFile file;
  std::string error;
  if (!LoadReplay(path, file, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return HostStatus::BadInput;
  }
  std::fputs(DescribeReplay(file, path).c_str(), stdout);
  return 0;
}
