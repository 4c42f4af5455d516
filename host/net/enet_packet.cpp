// A session's packets on an ENet peer, the same wherever the peer leads.
#include "host/net/enet_link.h"

void SendTo(ENetPeer* peer, const Packet& p) {
  uint8_t bytes[MaxPacketBytes];
  const size_t n = WritePacket(p, bytes);
  // Keys go unordered and unconfirmed on a channel of their own (each batch
  // repeats what the other side lacks); everything else reliably, in order.
  const bool keys = p.Type == PacketType::Input;
  ENetPacket* packet = enet_packet_create(bytes, n, keys ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer, keys ? 1 : 0, packet) != 0) enet_packet_destroy(packet);
}

bool ReadEventPacket(ENetEvent& e, Packet& out) {
  const bool ok = e.packet && ReadPacket(e.packet->data, e.packet->dataLength, out);
  if (e.packet) enet_packet_destroy(e.packet);
  e.packet = nullptr;
  return ok;
}
