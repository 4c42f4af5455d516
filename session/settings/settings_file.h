#pragma once
#include <string>
#include <string_view>

#include "session/options.h"
#include "session/settings/settings.h"
#include "session/settings/user_folders.h"

// The settings file: sections of `key = value` lines, read with inih. It sets
// the same things as the command-line options, plus the window host's own.

// Reads settings text into `options` and `settings`. A line that cannot be
// used leaves the value as it was and adds "FILE:LINE: ...; using X" to `warnings`.
void ParseSettings(std::string_view text, std::string_view fileName, HostOptions& options, HostSettings& settings,
                   std::string& warnings);
// Reads the file at `path`. A missing file is only worth a warning when it was
// asked for by name; any other failure always is. False when nothing was read.
bool LoadSettings(const std::string& path, bool askedFor, HostOptions& options, HostSettings& settings,
                  std::string& warnings);

// The settings in effect as a file with a comment on every key; reading it back gives the same settings.
std::string SettingsText(const HostOptions& options, const HostSettings& settings);
// Replaces the file in one step; creates its folder first only when `makeFolder`
// (the usual settings folder, never one named by the user). The error names
// the file and the system's reason.
bool WriteSettings(const std::string& path, const std::string& text, bool makeFolder, std::string& error);

// $XDG_CONFIG_HOME/dredmole/dredmole.conf, else ~/.config/dredmole/dredmole.conf
// (the home as HomeFolder finds it); empty when no home is known.
std::string UsualSettingsPath();
// Keys the host or the menus keep for themselves, never a player's action.
bool ReservedKey(PcKey k);
// The name a player's action has in the [keys] section: "blue_up", "green_fire".
std::string ActionKeyName(Seat seat, Action action);
