#pragma once
#include <enet/enet.h>

#include <cstdint>
#include <string>

#include "netplay/packet.h"

// The one ENet host of a session and the one peer it plays with. ENet resends
// what is lost, drops what is doubled and puts the rest in order; only the
// key batches go without, as each repeats what the other side still lacks.
struct NetLink {
  ENetHost* Host = nullptr;
  ENetPeer* Peer = nullptr;
};

// Room for machines trying to join: more than a flood of fake requests fills
// in the time each is given to finish its handshake. One address holds a few
// of them at most, so that it cannot keep everyone else out.
constexpr size_t HostPeerSlots = 256, PeersPerAddress = 8;
// Nothing at all from the other machine for this long, and it has vanished;
// both sides send at least every quarter second, paused or not.
constexpr uint32_t SilenceMs = 6000;

// Listens on every address at `port` for a peer (and for a third, to refuse it).
bool ListenOn(NetLink& link, uint16_t port, std::string& error);
// Starts connecting to `address` (name or dotted quad) at `port`.
bool ConnectTo(NetLink& link, const std::string& address, uint16_t port, std::string& error);
// ByKind: reliably and in order, or loose for the kinds that repeat anyway;
// ExtraCopy: an unconfirmed copy of a packet that also goes reliably;
// Reliable: any kind, reliably and in order with the rest (the last keys of a side that leaves).
enum class Delivery : uint8_t { ByKind, ExtraCopy, Reliable };
void SendTo(ENetPeer* peer, const Packet& p, Delivery how = Delivery::ByKind);
// A datagram from `peer`, read into `out` and released; false when it is not a packet.
bool ReadEventPacket(ENetEvent& e, Packet& out);
// ENet never gives up on the peer (the session's own silence rule decides)
// and keeps sending every key batch however lossy the link.
void SetPeerTimeout(ENetPeer* peer);
// Connected here but perhaps not yet there: the other side's ENet throws away
// what this side sends until it has the connection, and goes on resending its
// reply for up to ENet's longest wait. Only that long without any
// confirmation ends it here.
void AwaitTheirConnection(ENetPeer* peer);
// Says goodbye after everything queued is delivered, waiting up to `ms` for
// it, meanwhile sending unconfirmed copies of `farewell` (if any) now and then.
void CloseLink(NetLink& link, int ms, const Packet* farewell = nullptr);
// The addresses of this machine's interfaces, for the waiting message.
std::string LocalAddresses();
// How long ago the datagram last read from `link` reached this machine, in ms:
// the kernel stamps each as it arrives, so a measure of the link leaves out the
// time it waited to be read. 0 where the system does not say (Windows, the page).
uint32_t LastArrivalMsAgo(const NetLink& link);
std::string AddressText(const ENetAddress& a);
