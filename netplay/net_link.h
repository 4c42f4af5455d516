#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "netplay/packet.h"
#include "netplay/transport.h"

// The one transport of a session and the one peer it plays with. The
// transport resends what is lost, drops what is doubled and puts the rest in
// order; only the key batches go without, as each repeats what the other
// side still lacks.
struct NetLink {
  std::unique_ptr<Transport> Net;
  PeerId Peer = NoPeer;
};

// Room for machines trying to join: more than a flood of fake requests fills
// in the time each is given to finish its handshake. One address holds a few
// of them at most, so that it cannot keep everyone else out.
constexpr size_t HostPeerSlots = 256, PeersPerAddress = 8;
// Nothing at all from the other machine for this long, and it has vanished;
// both sides send at least every quarter second, paused or not.
constexpr uint32_t SilenceMs = 6000;
// The session's channels: reliable and in order, and the loose one.
constexpr uint8_t ReliableChannel = 0, LooseChannel = 1;

// Made by each transport (transport/enet natively, transport/websocket in the page):
// Listens on every address at `port` for a peer (and for a third, to refuse it).
bool ListenOn(NetLink& link, uint16_t port, std::string& error);
// Starts connecting to `address` (name or dotted quad) at `port`.
bool ConnectTo(NetLink& link, const std::string& address, uint16_t port, std::string& error);
// The addresses of this machine's interfaces, for the waiting message.
std::string LocalAddresses();

// ByKind: reliably and in order, or loose for the kinds that repeat anyway;
// ExtraCopy: an unconfirmed copy of a packet that also goes reliably;
// Reliable: any kind, reliably and in order with the rest (the last keys of a side that leaves).
enum class Delivery : uint8_t { ByKind, ExtraCopy, Reliable };
// Whether `p` goes loose (on LooseChannel, unconfirmed) when sent `how`.
bool GoesLoose(const Packet& p, Delivery how);
void SendTo(Transport& net, PeerId peer, const Packet& p, Delivery how = Delivery::ByKind);
void SendTo(NetLink& link, const Packet& p, Delivery how = Delivery::ByKind);
// A datagram of the event, read into `out`; false when it is not a packet.
bool ReadEventPacket(const TransportEvent& e, Packet& out);
// The transport never gives up on the peer (the session's own silence rule
// decides) and keeps sending every key batch however lossy the link.
void SetPeerTimeout(NetLink& link);
// Connected here but perhaps not yet there: the other side's transport throws
// away what this side sends until it has the connection, and goes on resending
// its reply for up to its longest wait. Only that long without any
// confirmation ends it here.
void AwaitTheirConnection(NetLink& link);
// Says goodbye after everything queued is delivered, waiting up to `ms` for
// it, meanwhile sending unconfirmed copies of `farewell` (if any) now and then.
// The link is empty after.
void CloseLink(NetLink& link, int ms, const Packet* farewell = nullptr);
// How long ago the datagram last read from `link` reached this machine, in ms
// (0 where the system does not say: Windows, the page).
uint32_t LastArrivalMsAgo(const NetLink& link);
// The link's clock; 0 without a transport.
uint32_t NowMs(const NetLink& link);
