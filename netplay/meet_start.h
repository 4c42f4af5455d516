#pragma once
#include <string>

#include "netplay/handshake.h"
#include "netplay/net_play.h"
#include "netplay/watch_feed.h"
#include "session/options.h"

// What meeting the other player takes from the options.
struct MeetPlan {
  std::string Server, Code;  // Code empty for a host
  uint16_t Port = 0;
  bool RelayOnly = false, Headless = false;
  bool Quick = false;  // a quick match: paired with the next one asking
};
MeetPlan MeetPlanOf(const HostOptions& options);

// --host @SERVER / --join CODE@SERVER: meets the other player through the
// meeting server and leaves net.Link on the way found, ready for the handshake.
// A host's `show`, when given, shows its room code and says whether to go on waiting.
bool MeetOtherPlayer(NetPlay& net, const MeetPlan& plan, std::string& error,
                     const std::function<bool(const std::string& text)>& show = nullptr);
// After the handshake: the host hands the start to the server for spectators;
// both say which way the session travels and its round trip.
void MeetSessionStarts(NetPlay& net, const Agreement& agreed);
// --watch CODE@SERVER: joins the room's spectators and makes the options
// those of the session. Returns 0, or HostStatus::NetworkFailed with `error`.
int OpenWatch(WatchFeed& feed, HostOptions& options, std::string& error);
