#pragma once
#include <string>

#include "host/net/net_play.h"
#include "host/options.h"

// Connects the two machines as the options ask (--host or --join), and makes
// the options those of the shared session: the host's clock, memory and
// adapter. `ownClock` is the clock this machine would start from alone.
// Returns 0, or HostStatus::NetworkFailed with `error` saying why.
int OpenNetSession(NetPlay& net, HostOptions& options, const DateTime& ownClock, std::string& error);
// Takes the host's machine settings, saying where this machine's own differ.
void AdoptHostSettings(HostOptions& options, const StartSettings& host);
