/*
 * Runs one ENet host as the game's transport, turning ENet's events into TransportEvent and its
 * peers into slot ids. MakeEnetTransport has to succeed first, because Poll, Send and Part use
 * Host unchecked. A received packet is lent to the caller through Held until the next Poll,
 * ReleaseHeld or Close. Close and the destructor both end the host and ENet's start, and a null
 * Host marks that as done.
 */
#include "transport/enet/enet_transport.h"

#include "netplay/net_link.h"

namespace {

constexpr enet_uint32 FarewellEveryMs = 100;

// Serves the host until `until` or until `peer` is gone; `tick` runs after
// each wait and may end it sooner by returning true.
template <class Tick>
void ServeUntil(EnetTransport& t, ENetPeer*& peer, enet_uint32 until, Tick tick) {
  ENetEvent e;
  // Waits of at most 20 ms let tick run on a silent link too; a negative result is ENet's failure
  // and ends the loop.
  while (peer && enet_time_get() < until && enet_host_service(t.Host, &e, 20) >= 0) {
    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    if (e.type == ENET_EVENT_TYPE_DISCONNECT && e.peer == peer) peer = nullptr;
    if (peer && tick()) return;
  }
}

}  // namespace

// False with an empty error means the host could not be made; ENet's start is then already undone.
bool MakeEnetTransport(EnetTransport& t, const ENetAddress* address, size_t peers, size_t channels,
                       std::string& error) {
  if (enet_initialize() != 0) {
    error = "cannot start the network library";
    return false;
  }
  t.Host = enet_host_create(address, peers, channels, 0, 0);
  if (t.Host) return true;
  // The caller says what the host was for.
  error.clear();
  enet_deinitialize();
  return false;
}

EnetTransport::~EnetTransport() {
  if (!Host) return;
  ReleaseHeld(*this);
  enet_host_destroy(Host);
  enet_deinitialize();
}

void ReleaseHeld(EnetTransport& t) {
  if (t.Held) enet_packet_destroy(t.Held);
  t.Held = nullptr;
}

int EnetTransport::Poll(TransportEvent& out, uint32_t waitMs) {
  ReleaseHeld(*this);
  out = TransportEvent{};
  ENetEvent e;
  const int got = enet_host_service(Host, &e, waitMs);
  // 0 means nothing happened in time and a negative number a failure; either way the event stays
  // blank.
  if (got <= 0) return got;
  out.Peer = IdOf(e.peer);
  out.Channel = e.channelID;
  out.Data = e.data;
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT: out.What = TransportEvent::Kind::Connected; break;
    case ENET_EVENT_TYPE_DISCONNECT: out.What = TransportEvent::Kind::Gone; break;
    case ENET_EVENT_TYPE_RECEIVE:
      out.What = TransportEvent::Kind::Received;
      // The packet is kept because out.Bytes points into it.
      Held = e.packet;
      out.Bytes = e.packet->data;
      out.Size = e.packet->dataLength;
      break;
    case ENET_EVENT_TYPE_NONE: break;
  }
  return got;
}

void EnetTransport::Send(PeerId peer, uint8_t channel, const uint8_t* bytes, size_t size, bool reliable) {
  ENetPacket* packet = enet_packet_create(bytes, size, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  // ENet owns the packet only once it is queued, so a refused one is freed here.
  if (packet && enet_peer_send(PeerOf(peer), channel, packet) != 0) enet_packet_destroy(packet);
}

void EnetTransport::Part(PeerId peer, Parting how) {
  if (how == Parting::Later) enet_peer_disconnect_later(PeerOf(peer), 0);
  if (how == Parting::Now) enet_peer_disconnect_now(PeerOf(peer), 0);
  if (how == Parting::Reset) enet_peer_reset(PeerOf(peer));
}

// The limits count from one start: with ms 300, the farewell has until 200 and the disconnection
// until 300. Host ends null, so the destructor finds nothing left to undo.
void EnetTransport::Close(PeerId id, uint32_t ms, const uint8_t* farewell, size_t size) {
  if (!Host) return;
  ReleaseHeld(*this);
  ENetPeer* peer = id == NoPeer ? nullptr : PeerOf(id);
  const enet_uint32 began = enet_time_get();
  // ENet sends nothing more once a disconnection is under way: until the
  // reliable goodbye is confirmed, copies of it go now and then, which beat a
  // lossy link's slow resends.
  enet_uint32 lastCopy = began;
  if (peer && farewell)
    ServeUntil(*this, peer, began + ms * 2 / 3, [&] {
      if (enet_time_get() - lastCopy >= FarewellEveryMs) {
        Send(id, LooseChannel, farewell, size, false);
        lastCopy = enet_time_get();
      }
      // Nothing reliable awaits confirmation any more, so the farewell need not use up its time.
      return peer->reliableDataInTransit == 0;
    });
  if (peer) {
    enet_peer_disconnect_later(peer, 0);
    ServeUntil(*this, peer, began + ms, [] { return false; });
  }
  if (peer) enet_peer_reset(peer);
  enet_host_destroy(Host);
  Host = nullptr;
  enet_deinitialize();
}

std::string EnetTransport::AddressOf(PeerId peer) const {
  char text[64] = "?";
  const ENetAddress& a = PeerOf(peer)->address;
  enet_address_get_host_ip(&a, text, sizeof text);
  return std::string(text) + ":" + std::to_string(a.port);
}

void EnetTransport::GiveUpAfter(PeerId peer, uint32_t ms, bool steady) {
  // With equal minimum and maximum, the time alone decides, not the count of resends.
  enet_peer_timeout(PeerOf(peer), 1u << 16, ms, ms);
  // A deceleration of 0 keeps ENet from throttling down, and so dropping unreliable packets, when
  // round trips grow.
  if (steady)
    enet_peer_throttle_configure(PeerOf(peer), ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}
