#pragma once
// The page's stand-in for the few ENet calls the session code makes, so that
// the handshake, the lockstep and the meeting client are the native ones. A
// page has no UDP: its one host holds one peer, the meeting server over the
// browser's WebSocket (web_enet.cpp), which also relays the other player's
// datagrams inside Game messages (channel 0 reliable, 1 key batches);
// channel 2 carries the meeting messages themselves.
#include <cstddef>
#include <cstdint>

#include "meet/meet_message.h"

typedef uint8_t enet_uint8;
typedef uint16_t enet_uint16;
typedef uint32_t enet_uint32;

struct ENetAddress {
  enet_uint32 host = 0;
  enet_uint16 port = 0;
};

enum ENetPacketFlag : enet_uint32 { ENET_PACKET_FLAG_RELIABLE = 1, ENET_PACKET_FLAG_UNSEQUENCED = 2 };

struct ENetPacket {
  enet_uint32 flags = 0;
  uint8_t* data = nullptr;
  size_t dataLength = 0;
  uint8_t Bytes[meet::MaxMessageBytes];
};

enum ENetPeerState { ENET_PEER_STATE_DISCONNECTED = 0, ENET_PEER_STATE_CONNECTED = 5 };

struct ENetHost;
struct ENetPeer {
  ENetHost* host = nullptr;
  ENetAddress address;
  ENetPeerState state = ENET_PEER_STATE_DISCONNECTED;
  enet_uint32 roundTripTime = 0;  // the page does not measure it on the way; the handshake's is shown
};

struct ENetHost {
  ENetHost() = default;
  ENetHost(const ENetHost&) = delete;
  int Socket = -1;  // the page's WebSocket (web_page.h)
  ENetPeer Server;
  bool GoneTold = false;  // the server's end was reported
  // The one peer, as the session code walks a host's peers.
  ENetPeer* peers = &Server;
  size_t peerCount = 1;
  int socket = -1;  // no socket to wait on with the page's events
};

enum ENetEventType {
  ENET_EVENT_TYPE_NONE = 0,
  ENET_EVENT_TYPE_CONNECT = 1,
  ENET_EVENT_TYPE_DISCONNECT = 2,
  ENET_EVENT_TYPE_RECEIVE = 3
};

struct ENetEvent {
  ENetEventType type = ENET_EVENT_TYPE_NONE;
  ENetPeer* peer = nullptr;
  enet_uint8 channelID = 0;
  enet_uint32 data = 0;
  ENetPacket* packet = nullptr;
};

enet_uint32 enet_time_get();
// Null for more bytes than one meeting message holds.
ENetPacket* enet_packet_create(const void* data, size_t length, enet_uint32 flags);
void enet_packet_destroy(ENetPacket* packet);
// Takes the packet on success (0); -1 once the server's end is gone.
int enet_peer_send(ENetPeer* peer, enet_uint8 channel, ENetPacket* packet);
// 1 with an event, 0 when `timeout` ms passed without one (waiting in the browser's event loop).
int enet_host_service(ENetHost* host, ENetEvent* event, enet_uint32 timeout);
void enet_host_flush(ENetHost* host);
// What was sent still goes, then the WebSocket closes.
void enet_peer_disconnect_later(ENetPeer* peer, enet_uint32 data);
void enet_peer_disconnect_now(ENetPeer* peer, enet_uint32 data);
void enet_peer_reset(ENetPeer* peer);
