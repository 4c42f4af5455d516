#pragma once
#include <string>

#include "session/options.h"
#include "session/settings/settings.h"

// The command line over the settings file: the file (the usual one, or
// --config FILE; a headless run reads one only when named) gives the starting
// values, the options given override them. Warnings about the file go to
// `warnings`; only a bad option is an error.
ParseOutcome ParseWithSettings(int argc, const char* const* argv, HostOptions& options, HostSettings& settings,
                               std::string& error, std::string& warnings);

// --write-config: writes the settings in effect to the file they are read from;
// returns the exit status (0, or 4 when it cannot be written).
int WriteConfig(const HostOptions& options, const HostSettings& settings);
