// A session's packets on a transport, the same whichever way they travel.
#include "netplay/net_link.h"

namespace {

// Longer than any wait to connect: past the longest the ENet of the other side resends its reply.
constexpr uint32_t TheirConnectionMs = 30000, NeverMs = 24 * 3600 * 1000;

}  // namespace

bool GoesLoose(const Packet& p, Delivery how) {
  // Keys go unordered and unconfirmed on a channel of their own (each batch
  // repeats what the other side lacks), and pings, whose resends would
  // measure the wrong thing, and fingerprints (a lost one is one comparison
  // fewer; resent, one stuck behind a run of losses would hold up the rest
  // for as long as the backed-off resends take); everything else, rare,
  // reliably and in order.
  const bool looseKind = p.Type == PacketType::Input || p.Type == PacketType::Ping || p.Type == PacketType::Pong ||
                         p.Type == PacketType::Hash;
  return how == Delivery::ExtraCopy || (how == Delivery::ByKind && looseKind);
}

void SendTo(Transport& net, PeerId peer, const Packet& p, Delivery how) {
  uint8_t bytes[MaxPacketBytes];
  const size_t n = WritePacket(p, bytes);
  const bool loose = GoesLoose(p, how);
  net.Send(peer, loose ? LooseChannel : ReliableChannel, bytes, n, !loose);
}

void SendTo(NetLink& link, const Packet& p, Delivery how) {
  if (link.Net && link.Peer != NoPeer) SendTo(*link.Net, link.Peer, p, how);
}

bool ReadEventPacket(const TransportEvent& e, Packet& out) {
  return e.What == TransportEvent::Kind::Received && e.Bytes && ReadPacket(e.Bytes, e.Size, out);
}

void SetPeerTimeout(NetLink& link) {
  // ENet would give up on the peer after six failed resends of any reliable
  // command, its own pings included: on a link losing 20 % that is one in a few
  // hundred pings, a few times an hour. The session's silence rule decides instead.
  // No throttle: losses must not make the transport drop key batches on purpose too.
  if (link.Net && link.Peer != NoPeer) link.Net->GiveUpAfter(link.Peer, NeverMs, true);
}

void AwaitTheirConnection(NetLink& link) {
  if (link.Net && link.Peer != NoPeer) link.Net->GiveUpAfter(link.Peer, TheirConnectionMs, false);
}

void CloseLink(NetLink& link, int ms, const Packet* farewell) {
  if (!link.Net) return;
  uint8_t bytes[MaxPacketBytes];
  const size_t n = farewell ? WritePacket(*farewell, bytes) : 0;
  link.Net->Close(link.Peer, uint32_t(ms), farewell ? bytes : nullptr, n);
  link = NetLink{};
}

uint32_t LastArrivalMsAgo(const NetLink& link) { return link.Net ? link.Net->LastArrivalMsAgo() : 0; }

uint32_t NowMs(const NetLink& link) { return link.Net ? link.Net->NowMs() : 0; }
