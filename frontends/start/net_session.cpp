// The other machine of a session, as the session builder sees it.
#include <algorithm>
#include <memory>

#include "netplay/meet_start.h"
#include "netplay/net_start.h"
#include "frontends/start/build_session.h"

namespace {

struct NetPeerSession : PeerSession {
  NetPlay Net;

  // The script's key lines reach both machines through the session (ScriptPlayer).
  void Join(HostRunner& runner) override {
    runner.Route.Gate = &Net;
    Net.Attach(runner);
  }
  void Joined(HostRunner& runner, const PitTime* confirmBy) override {
    Net.ConfirmBy = confirmBy;
    WatchConfirmed(Net, runner);
  }
  bool Agreed() const override { return Net.Agreed; }
  int WaitForPlayer(const std::function<bool(const std::string&)>& show, std::string& error) override {
    return Net.WaitForPlayer(show, error);
  }
  int Status() const override { return Net.Status; }
  const char* Title() const override { return Net.Title(); }
  Seat OwnSeat() const override { return Net.Steps.Me; }
};

// A spectator of a room: both tanks' keys come from the players' streams.
struct WatchPeerSession : PeerSession {
  WatchFeed Feed;

  void Join(HostRunner& runner) override {
    runner.Route.Gate = &Feed;
    Feed.Attach(runner);
  }
  int Status() const override { return 0; }
  const char* Title() const override { return Feed.Title(); }
  Seat OwnSeat() const override { return Seat::Blue; }
};

int OpenWatchSession(Session& session, std::string& error) {
  auto watch = std::make_unique<WatchPeerSession>();
  if (const int status = OpenWatch(watch->Feed, session.Options, error)) {
    error = "dredmole: " + error;
    return status;
  }
  session.Peer = std::move(watch);
  return 0;
}

}  // namespace

int OpenPeerSession(Session& session, const DateTime& ownClock, std::string& error) {
  if (session.Options.Watch) return OpenWatchSession(session, error);
  auto peer = std::make_unique<NetPeerSession>();
  peer->Net.Faults = session.Faults;
  // A host with a window waits for the other player in it (MeetInWindow).
  HostOptions& o = session.Options;
  const bool waitInWindow = o.NetHost && !o.Headless;
  if (const int status = waitInWindow ? ListenForPeer(peer->Net, o, ownClock, error)
                                      : OpenNetSession(peer->Net, o, ownClock, error)) {
    error = "dredmole: " + error;
    return status;
  }
  session.Peer = std::move(peer);
  return 0;
}
