#pragma once
#include "frontends/sdl/launcher.h"
#include "frontends/sdl/net_notice.h"
#include "netplay/net_faults.h"
#include "session/options.h"
#include "session/settings/settings.h"

// What the window keeps across the sessions it runs one after another: the
// launcher, the settings each new session starts from, and how the last one ended.
struct LaunchState {
  Launcher Menu;
  HostOptions Base;  // the settings file and the command line, without the mode they chose
  HostSettings Settings;
  NetFaults Faults;
  LauncherOutcome Ending = LauncherOutcome::None;  // Start or Quit: the launcher ended the session
  bool BackToMenu = false;     // a session ends in the launcher (it was started from there)
  bool OpenAtProgramMenu = false;  // open the launcher once the program's own menu shows
  BoxPlace Place;              // where the menu's lines went in the picture
  int FirstRow = 0;            // the line of the menu's first row
  std::string Told;            // the heading last written to stderr
};

// The launcher's start: `options` as the settings file and the command line
// made them, `commandLine` the options given alone (do they choose a mode?).
void PrepareLaunch(LaunchState& launch, const HostOptions& options, const HostSettings& settings,
                   const HostOptions& commandLine, const NetFaults& faults);
// Writes the launcher's settings into the settings file (as it is on disk,
// with only those changed) and into the settings later sessions start from.
void SaveLauncherSettings(LaunchState& launch, std::string& error);
