#pragma once
#include <string>

#include "host/net/handshake.h"
#include "host/net/net_play.h"
#include "host/net/watch_feed.h"
#include "host/options.h"

// --host @SERVER / --join CODE@SERVER: meets the other player through the
// meeting server and leaves net.Link on the way found, ready for the handshake.
bool MeetOtherPlayer(NetPlay& net, const HostOptions& options, std::string& error);
// After the handshake: the host hands the start to the server for spectators;
// both say which way the session travels and its round trip.
void MeetSessionStarts(NetPlay& net, const Agreement& agreed);
// --watch CODE@SERVER: joins the room's spectators and makes the options
// those of the session. Returns 0, or HostStatus::NetworkFailed with `error`.
int OpenWatch(WatchFeed& feed, HostOptions& options, std::string& error);
