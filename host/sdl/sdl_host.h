#pragma once
#include <vector>

#include "host/options.h"
#include "host/script.h"
#include "platform/pc.h"

// Runs the program in a window; returns the exit status (1 when no window can be opened).
int RunSdl(const HostOptions& options, PcConfig config, std::vector<ScriptAction> script);
