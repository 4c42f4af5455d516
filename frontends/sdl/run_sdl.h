#pragma once

struct LaunchState;
struct Session;

// Runs the session in a window, then whatever the launcher starts there, one
// after another; returns the last one's exit status (1 when no window can be opened).
int RunSdl(Session& first, LaunchState& launch);
