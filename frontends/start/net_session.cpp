// The other machine of a session, as the session builder sees it.
#include <memory>

#include "netplay/meet_start.h"
#include "netplay/net_start.h"
#include "frontends/start/build_session.h"

namespace {

// A spectator of a room: both tanks' keys come from the players' streams.
int OpenWatchSession(Session& session, std::string& error) {
  auto watch = std::make_unique<WatchFeed>();
  if (const int status = OpenWatch(*watch, session.Options, error)) {
    error = "dredmole: " + error;
    return status;
  }
  session.Peer = std::move(watch);
  return 0;
}

}  // namespace

int OpenPeerSession(Session& session, const DateTime& ownClock, std::string& error) {
  if (session.Options.Watch) return OpenWatchSession(session, error);
  auto net = std::make_unique<NetPlay>();
  net->Faults = session.Faults;
  // A host with a window waits for the other player in it (MeetInWindow).
  HostOptions& o = session.Options;
  const bool waitInWindow = o.NetHost && !o.Headless;
  if (const int status = waitInWindow ? ListenForPeer(*net, o, ownClock, error) : OpenNetSession(*net, o, ownClock, error)) {
    error = "dredmole: " + error;
    return status;
  }
  session.Peer = std::move(net);
  return 0;
}
