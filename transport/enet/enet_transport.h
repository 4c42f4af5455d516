#pragma once
#include <enet/enet.h>

#include "netplay/transport.h"

// The native transport: one ENet host, its peers by slot. It holds ENet's
// start for as long as it lives.
struct EnetTransport : Transport {
  ENetHost* Host = nullptr;
  ENetPacket* Held = nullptr;  // the datagram the last Poll returned, freed by the next

  EnetTransport() = default;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;
  ~EnetTransport() override;

  uint32_t NowMs() const override { return enet_time_get(); }
  int Poll(TransportEvent& e, uint32_t waitMs) override;
  void Send(PeerId peer, uint8_t channel, const uint8_t* bytes, size_t size, bool reliable) override;
  void Flush() override { enet_host_flush(Host); }
  void Part(PeerId peer, Parting how) override;
  void Close(PeerId peer, uint32_t ms, const uint8_t* farewell, size_t size) override;
  size_t PeerSlots() const override { return Host->peerCount; }
  bool InUse(PeerId peer) const override { return PeerOf(peer)->state != ENET_PEER_STATE_DISCONNECTED; }
  bool Connected(PeerId peer) const override { return PeerOf(peer)->state == ENET_PEER_STATE_CONNECTED; }
  std::string AddressOf(PeerId peer) const override;
  uint32_t RoundTripMs(PeerId peer) const override { return PeerOf(peer)->roundTripTime; }
  uint32_t SilentMs(PeerId peer) const override { return enet_time_get() - PeerOf(peer)->lastReceiveTime; }
  void GiveUpAfter(PeerId peer, uint32_t ms, bool steady) override;
  uint32_t LastArrivalMsAgo() const override;
  int Socket() const override { return int(Host->socket); }

  ENetPeer* PeerOf(PeerId peer) const { return &Host->peers[peer]; }
  PeerId IdOf(const ENetPeer* peer) const { return peer ? PeerId(peer - Host->peers) : NoPeer; }
};

// Starts ENet and makes a transport of `peers` slots on `address` (null: any
// port); false with `error` set when either fails.
bool MakeEnetTransport(EnetTransport& t, const ENetAddress* address, size_t peers, size_t channels,
                       std::string& error);
// Frees what the last Poll returned.
void ReleaseHeld(EnetTransport& t);
