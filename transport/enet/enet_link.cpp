#include "netplay/net_link.h"
#include "transport/enet/enet_transport.h"

namespace {

constexpr size_t Channels = 2;  // ReliableChannel and LooseChannel
constexpr enet_uint32 ConnectGivesUpMs = 15000;

}  // namespace

bool ListenOn(NetLink& link, uint16_t port, std::string& error) {
  auto t = std::make_unique<EnetTransport>();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (!MakeEnetTransport(*t, &address, HostPeerSlots, Channels, error)) {
    if (error.empty()) error = "cannot listen on port " + std::to_string(port) + " (in use?)";
    return false;
  }
  // A damaged or forged datagram fails the checksum and is dropped.
  t->Host->checksum = enet_crc32;
  // ENet answers no new connection from an address that has this many already.
  t->Host->duplicatePeers = PeersPerAddress;
  link.Net = std::move(t);
  return true;
}

bool ConnectTo(NetLink& link, const std::string& name, uint16_t port, std::string& error) {
  auto t = std::make_unique<EnetTransport>();
  if (!MakeEnetTransport(*t, nullptr, 1, Channels, error)) {
    if (error.empty()) error = "cannot start a connection to " + name;
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, name.c_str()) != 0) {
    error = "cannot find the address " + name;
    return false;
  }
  address.port = port;
  t->Host->checksum = enet_crc32;
  ENetPeer* peer = enet_host_connect(t->Host, &address, Channels, 0);
  if (!peer) {
    error = "cannot start a connection to " + name;
    return false;
  }
  // ENet's own rule for giving up a connection attempt (six tries, doubling
  // from half a second), bounded by a quarter of a minute rather than half.
  enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, ENET_PEER_TIMEOUT_MINIMUM, ConnectGivesUpMs);
  link.Peer = t->IdOf(peer);
  link.Net = std::move(t);
  return true;
}
