#include "session/settings/settings_options.h"

#include <cstdio>

#include "session/runner.h"
#include "session/settings/settings_file.h"

namespace {

std::string SettingsPathFor(const HostOptions& options) {
  return options.ConfigPath.empty() ? UsualSettingsPath() : options.ConfigPath;
}

}  // namespace

ParseOutcome ParseWithSettings(int argc, const char* const* argv, HostOptions& options, HostSettings& settings,
                               std::string& error, std::string& warnings) {
  // A first pass only to learn which file to read, if any.
  HostOptions asked;
  const ParseOutcome outcome = ParseOptions(argc, argv, asked, error);
  if (outcome != ParseOutcome::Run) return outcome;
  HostOptions fromFile;
  settings = HostSettings{};
  // Scripts and tests stay repeatable: a headless run reads no file unless named.
  if (!asked.ConfigPath.empty() || !asked.Headless) {
    const std::string path = SettingsPathFor(asked);
    // Writing a fresh file is no reason to say the old one was missing.
    if (!path.empty()) LoadSettings(path, !asked.ConfigPath.empty() && !asked.WriteConfig, fromFile, settings, warnings);
  }
  // The file's computer players sit out a network session or a replay, whose keys come from elsewhere.
  if (asked.NetHost || !asked.JoinAddress.empty() || !asked.ReplayPath.empty())
    for (ComputerLevel& level : fromFile.Computer) level = ComputerLevel::None;
  options = fromFile;
  return ParseOptions(argc, argv, options, error);
}

int WriteConfig(const HostOptions& options, const HostSettings& settings) {
  const std::string path = SettingsPathFor(options);
  std::string error = path.empty() ? "no settings folder known (no home folder); use --config FILE" : "";
  // Only the usual folder is made: a mistyped --config folder is an error.
  if (error.empty() && WriteSettings(path, SettingsText(options, settings), options.ConfigPath.empty(), error)) {
    std::printf("dredmole: settings written to %s\n", path.c_str());
    return 0;
  }
  std::fprintf(stderr, "dredmole: %s\n", error.c_str());
  return HostStatus::OutputFailed;
}
