#include "netplay/enet_link.h"

namespace {

constexpr size_t Channels = 2;  // 0: reliable and in order; 1: key batches and pings
constexpr enet_uint32 EnetNeverGivesUpMs = 24 * 3600 * 1000, ConnectGivesUpMs = 15000, FarewellEveryMs = 100;

bool StartEnet(std::string& error) {
  if (enet_initialize() == 0) return true;
  error = "cannot start the network library";
  return false;
}

}  // namespace

bool ListenOn(NetLink& link, uint16_t port, std::string& error) {
  if (!StartEnet(error)) return false;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  link.Host = enet_host_create(&address, HostPeerSlots, Channels, 0, 0);
  // A damaged or forged datagram fails the checksum and is dropped.
  if (link.Host) link.Host->checksum = enet_crc32;
  // ENet answers no new connection from an address that has this many already.
  if (link.Host) link.Host->duplicatePeers = PeersPerAddress;
  if (link.Host) return true;
  error = "cannot listen on port " + std::to_string(port) + " (in use?)";
  return false;
}

bool ConnectTo(NetLink& link, const std::string& name, uint16_t port, std::string& error) {
  if (!StartEnet(error)) return false;
  ENetAddress address{};
  if (enet_address_set_host(&address, name.c_str()) != 0) {
    error = "cannot find the address " + name;
    return false;
  }
  address.port = port;
  link.Host = enet_host_create(nullptr, 1, Channels, 0, 0);
  if (link.Host) link.Host->checksum = enet_crc32;
  if (link.Host) link.Peer = enet_host_connect(link.Host, &address, Channels, 0);
  // ENet's own rule for giving up a connection attempt (six tries, doubling
  // from half a second), bounded by a quarter of a minute rather than half.
  if (link.Peer) enet_peer_timeout(link.Peer, ENET_PEER_TIMEOUT_LIMIT, ENET_PEER_TIMEOUT_MINIMUM, ConnectGivesUpMs);
  if (link.Peer) return true;
  error = "cannot start a connection to " + name;
  return false;
}

void SetPeerTimeout(ENetPeer* peer) {
  // ENet would give up on the peer after six failed resends of any reliable
  // command, its own pings included: on a link losing 20 % that is one in a few
  // hundred pings, a few times an hour. The session's silence rule decides instead.
  enet_peer_timeout(peer, 1u << 16, EnetNeverGivesUpMs, EnetNeverGivesUpMs);
  // No throttle: losses must not make ENet drop key batches on purpose too.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

void AwaitTheirConnection(ENetPeer* peer) {
  enet_peer_timeout(peer, 1u << 16, ENET_PEER_TIMEOUT_MAXIMUM, ENET_PEER_TIMEOUT_MAXIMUM);
}

namespace {

// Serves the link until `until` or until the peer is gone; `tick` runs after
// each wait and may end it sooner by returning true.
template <class Tick>
void ServeUntil(NetLink& link, enet_uint32 until, Tick tick) {
  ENetEvent e;
  while (link.Peer && enet_time_get() < until && enet_host_service(link.Host, &e, 20) >= 0) {
    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    if (e.type == ENET_EVENT_TYPE_DISCONNECT && e.peer == link.Peer) link.Peer = nullptr;
    if (link.Peer && tick()) return;
  }
}

}  // namespace

void CloseLink(NetLink& link, int ms, const Packet* farewell) {
  if (!link.Host) return;
  const enet_uint32 began = enet_time_get();
  // ENet sends nothing more once a disconnection is under way: until the
  // reliable goodbye is confirmed, copies of it go now and then, which beat a
  // lossy link's slow resends.
  enet_uint32 lastCopy = began;
  if (link.Peer && farewell)
    ServeUntil(link, began + enet_uint32(ms) * 2 / 3, [&] {
      if (enet_time_get() - lastCopy >= FarewellEveryMs) {
        SendTo(link.Peer, *farewell, Delivery::ExtraCopy);
        lastCopy = enet_time_get();
      }
      return link.Peer->reliableDataInTransit == 0;
    });
  if (link.Peer) {
    enet_peer_disconnect_later(link.Peer, 0);
    ServeUntil(link, began + enet_uint32(ms), [] { return false; });
  }
  if (link.Peer) enet_peer_reset(link.Peer);
  enet_host_destroy(link.Host);
  link = NetLink{};
  enet_deinitialize();
}

std::string AddressText(const ENetAddress& a) {
  char text[64] = "?";
  enet_address_get_host_ip(&a, text, sizeof text);
  return std::string(text) + ":" + std::to_string(a.port);
}

