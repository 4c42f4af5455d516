/*
 * Seeds the launcher from the settings and options of the program's start, and carries its changes
 * back. PrepareLaunch keeps a base for later sessions and copies the changeable values into the
 * menu. SaveLauncherSettings writes those values to the settings file and, once that has worked,
 * into the base and settings that the next session starts from.
 */
#include "frontends/sdl/launch_state.h"

#include "session/settings/settings_file.h"

namespace {

bool ChoosesMode(const HostOptions& o) {
  return o.NetHost || !o.JoinAddress.empty() || o.Watch || !o.ReplayPath.empty() || !o.ScriptPath.empty() ||
         !o.RecordPath.empty() || !o.WavPath.empty() || o.JoinLan || o.QuickMatch ||
         !o.MeetCode.empty() || o.Computer[int(Seat::Blue)] != ComputerLevel::None ||
         o.Computer[int(Seat::Green)] != ComputerLevel::None;
}

// The settings alone: what a session from the launcher starts from before its entry's options.
HostOptions WithoutMode(HostOptions o) {
  // Default options supply the port numbers to go back to.
  const HostOptions none;
  o.NetHost = o.Watch = false;
  o.JoinAddress.clear();
  o.MeetServer.clear();
  o.MeetCode.clear();
  o.Port = none.Port;
  o.MeetPort = none.MeetPort;
  o.ReplayPath.clear();
  o.ScriptPath.clear();
  o.RecordPath.clear();
  o.WavPath.clear();
  for (ComputerLevel& level : o.Computer) level = ComputerLevel::None;
  return o;
}

}  // namespace

void PrepareLaunch(LaunchState& launch, const HostOptions& options, const HostSettings& settings,
                   const HostOptions& commandLine, const NetFaults& faults) {
  launch.Base = WithoutMode(options);
  launch.Settings = settings;
  launch.Faults = faults;
  launch.Menu.Values.Volume = options.Volume;
  launch.Menu.Values.Adapter = options.Machine.Adapter;
  launch.Menu.Values.Scale = options.Scale;
  launch.Menu.Values.Host = settings;
  launch.Menu.Values.PlayerName = options.PlayerName;
  // A start that chose nothing opens the launcher over the program's menu.
  launch.OpenAtProgramMenu = launch.BackToMenu = !ChoosesMode(commandLine);
}

void SaveLauncherSettings(LaunchState& launch, std::string& error) {
  const LauncherSettings& v = launch.Menu.Values;
  const std::string path = launch.Base.ConfigPath.empty() ? UsualSettingsPath() : launch.Base.ConfigPath;
  if (path.empty()) {
    error = "no settings folder known (no home folder)";
    return;
  }
  HostOptions file;
  HostSettings fileSettings;
  std::string warnings;
  // The text is built from what the file holds, not from launch.Base, which also carries options
  // given on the command line.
  LoadSettings(path, false, file, fileSettings, warnings);
  file.Volume = v.Volume;
  file.Machine.Adapter = v.Adapter;
  file.Scale = v.Scale;
  file.PlayerName = v.PlayerName;
  fileSettings = v.Host;
  // A failed write returns before launch.Settings and launch.Base change, so later sessions keep
  // the old values while the menu still shows the new ones.
  if (!WriteSettings(path, SettingsText(file, fileSettings), launch.Base.ConfigPath.empty(), error)) return;
  error.clear();
  launch.Settings = v.Host;
  launch.Base.Volume = v.Volume;
  launch.Base.Machine.Adapter = v.Adapter;
  launch.Base.Scale = v.Scale;
  launch.Base.PlayerName = v.PlayerName;
}
