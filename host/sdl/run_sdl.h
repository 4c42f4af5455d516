#pragma once
#include <vector>

#include "host/options.h"
#include "host/script.h"
#include "host/settings/settings.h"
#include "platform/pc.h"

struct PeerGate;
struct WavRecorder;
struct ReplayParts;

// Runs the program in a window; returns the exit status (1 when no window can be opened).
// With `wav` the speaker is also recorded to that file as the clock moves;
// with `gate` the session is shared with another machine; `replay` records
// the session or plays one back.
int RunSdl(const HostOptions& options, const HostSettings& settings, PcConfig config, std::vector<ScriptAction> script,
           WavRecorder* wav, PeerGate* gate = nullptr, ReplayParts* replay = nullptr);
