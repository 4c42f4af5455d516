#pragma once
#include "session/settings/settings.h"

struct Session;

// Runs the session in a window; returns the exit status (1 when no window can be opened).
int RunSdl(Session& session, const HostSettings& settings);
