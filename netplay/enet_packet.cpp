// A session's packets on an ENet peer, the same wherever the peer leads.
#include "netplay/enet_link.h"

void SendTo(ENetPeer* peer, const Packet& p, Delivery how) {
  uint8_t bytes[MaxPacketBytes];
  const size_t n = WritePacket(p, bytes);
  // Keys go unordered and unconfirmed on a channel of their own (each batch
  // repeats what the other side lacks), and pings, whose resends would
  // measure the wrong thing, and fingerprints (a lost one is one comparison
  // fewer; resent, one stuck behind a run of losses would hold up the rest
  // for as long as ENet's backed-off resends take); everything else, rare,
  // reliably and in order.
  const bool looseKind = p.Type == PacketType::Input || p.Type == PacketType::Ping || p.Type == PacketType::Pong ||
                         p.Type == PacketType::Hash;
  const bool loose = how == Delivery::ExtraCopy || (how == Delivery::ByKind && looseKind);
  ENetPacket* packet = enet_packet_create(bytes, n, loose ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer, loose ? 1 : 0, packet) != 0) enet_packet_destroy(packet);
}

bool ReadEventPacket(ENetEvent& e, Packet& out) {
  const bool ok = e.packet && ReadPacket(e.packet->data, e.packet->dataLength, out);
  if (e.packet) enet_packet_destroy(e.packet);
  e.packet = nullptr;
  return ok;
}
