/*
 * Carries the session's ENet calls over one WebSocket. Sending wraps a datagram in a Game message
 * unless it is for the meeting channel, and enet_host_service unwraps what arrives into events.
 * Both ends of the connection's life show in the peer's state and GoneTold.
 */
#include <enet/enet.h>

#include <emscripten.h>

#include <cstring>

#include "frontends/web/web_page.h"

namespace {

// The next readable message from the server into `e`; false when none is waiting.
bool TakeMessage(ENetHost* host, ENetEvent* e) {
  uint8_t bytes[meet::MaxMessageBytes];
  for (int n; (n = web_socket_take(host->Socket, bytes, int(sizeof bytes))) >= 0;) {
    meet::Message m;
    // Too long or unreadable: dropped, as the server drops what it cannot read.
    if (n == 0 || !meet::ReadMessage(bytes, size_t(n), m)) continue;
    const bool game = m.Kind == meet::Type::Game;
    // A Game message yields only its payload, while a meeting message is passed on still encoded,
    // for the receiver to read. Either way the packet holds its own copy, as `bytes` ends with
    // this call.
    ENetPacket* p = game ? enet_packet_create(m.Bytes, m.Size, m.Flag ? ENET_PACKET_FLAG_RELIABLE : 0)
                         : enet_packet_create(bytes, size_t(n), ENET_PACKET_FLAG_RELIABLE);
    if (!p) continue;
    e->type = ENET_EVENT_TYPE_RECEIVE;
    e->peer = &host->Server;
    e->channelID = game ? (m.Flag ? meet::ChannelReliable : meet::ChannelKeys) : meet::ChannelMeet;
    e->packet = p;
    return true;
  }
  return false;
}

// GoneTold lets the closed socket be reported once, and the changed state makes later sends return
// -1.
bool TakeEnd(ENetHost* host, ENetEvent* e) {
  if (host->GoneTold || web_socket_state(host->Socket) != WebSocketClosed) return false;
  host->GoneTold = true;
  host->Server.state = ENET_PEER_STATE_DISCONNECTED;
  e->type = ENET_EVENT_TYPE_DISCONNECT;
  e->peer = &host->Server;
  return true;
}

}  // namespace

// Going through 64 bits makes the count wrap after about 49.7 days, where a double too large for
// 32 bits would be undefined to convert directly.
enet_uint32 enet_time_get() { return enet_uint32(uint64_t(emscripten_get_now())); }

ENetPacket* enet_packet_create(const void* data, size_t length, enet_uint32 flags) {
  if (length > meet::MaxMessageBytes) return nullptr;
  auto* p = new ENetPacket;
  p->flags = flags;
  p->data = p->Bytes;
  p->dataLength = length;
  std::memcpy(p->Bytes, data, length);
  return p;
}

void enet_packet_destroy(ENetPacket* packet) { delete packet; }

int enet_peer_send(ENetPeer* peer, enet_uint8 channel, ENetPacket* packet) {
  if (peer->state != ENET_PEER_STATE_CONNECTED) return -1;
  const int socket = peer->host->Socket;
  if (channel == meet::ChannelMeet) {
    web_socket_send(socket, packet->data, int(packet->dataLength));
  } else {
    // The session's own datagram, for the server to hand to the other player.
    meet::Message m;
    m.Kind = meet::Type::Game;
    // The channel decides this flag, not the packet's own flags, and TakeMessage turns it back
    // into the channel.
    m.Flag = channel == meet::ChannelReliable ? 1 : 0;
    m.Bytes = packet->data;
    m.Size = packet->dataLength;
    uint8_t bytes[meet::MaxMessageBytes];
    const size_t n = meet::WriteMessage(m, bytes);
    // Returns before the destroy below, so after a failure the packet is still the caller's.
    if (n == 0) return -1;
    web_socket_send(socket, bytes, int(n));
  }
  enet_packet_destroy(packet);
  return 0;
}

int enet_host_service(ENetHost* host, ENetEvent* event, enet_uint32 timeout) {
  *event = ENetEvent{};
  for (bool waited = false;; waited = true) {
    // Queued messages go before the end, so the server's last words are not lost. After one wait
    // both are tried again, and an early wake with nothing to report returns 0 before `timeout` is
    // over.
    if (TakeMessage(host, event) || TakeEnd(host, event)) return 1;
    if (waited || timeout == 0) return 0;
    web_socket_wait(host->Socket, int(timeout));
  }
}

void enet_host_flush(ENetHost*) {}  // a WebSocket sends at once

void enet_peer_disconnect_later(ENetPeer* peer, enet_uint32) {
  web_socket_close(peer->host->Socket);
  peer->state = ENET_PEER_STATE_DISCONNECTED;
}

void enet_peer_disconnect_now(ENetPeer* peer, enet_uint32 data) { enet_peer_disconnect_later(peer, data); }
void enet_peer_reset(ENetPeer* peer) { enet_peer_disconnect_later(peer, 0); }
