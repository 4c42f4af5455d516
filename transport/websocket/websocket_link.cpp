// The page's link: only through a meeting server, whose WebSocket is the one peer.
#include "netplay/net_link.h"

namespace {

bool OnlyThroughServer(std::string& error) {
  error = "the page plays only through a meeting server (host=@SERVER:PORT or join=CODE@SERVER:PORT)";
  return false;
}

}  // namespace

bool ListenOn(NetLink&, uint16_t, std::string& error) { return OnlyThroughServer(error); }

bool ConnectTo(NetLink&, const std::string&, uint16_t, std::string& error) { return OnlyThroughServer(error); }

std::string LocalAddresses() { return ""; }
