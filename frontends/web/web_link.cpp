// The page's link: only through a meeting server, whose WebSocket is the one peer.
#include "netplay/enet_link.h"
#include "frontends/web/web_page.h"

namespace {

bool OnlyThroughServer(std::string& error) {
  error = "the page plays only through a meeting server (host=@SERVER:PORT or join=CODE@SERVER:PORT)";
  return false;
}

}  // namespace

bool ListenOn(NetLink&, uint16_t, std::string& error) { return OnlyThroughServer(error); }

bool ConnectTo(NetLink&, const std::string&, uint16_t, std::string& error) { return OnlyThroughServer(error); }

void SetPeerTimeout(ENetPeer*) {}  // the server ends the WebSocket of a player that went silent
void AwaitTheirConnection(ENetPeer*) {}

void CloseLink(NetLink& link, int, const Packet* farewell) {
  if (!link.Host) return;
  // The WebSocket is reliable: one goodbye is enough.
  if (link.Peer && farewell) SendTo(link.Peer, *farewell);
  web_socket_close(link.Host->Socket);
  delete link.Host;
  link = NetLink{};
}

std::string AddressText(const ENetAddress&) { return "the meeting server's relay"; }

std::string LocalAddresses() { return ""; }

// The page's link has no socket of its own to ask.
uint32_t LastArrivalMsAgo(const NetLink&) { return 0; }
