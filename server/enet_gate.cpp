/*
 * Decides what becomes of a datagram before ENet handles it: 0 lets ENet go on, 1 means it has
 * been dealt with here. GateDatagram sends connection requests to Decide and echoed cookies to
 * Admit, and leaves the rest to ENet. Both take a fresh census of the host's places with Count and
 * ask the core's WouldAccept; then they refuse, or prepare the places so that ENet's own search
 * for the first free one ends where intended. Since, Free and Held in the gate carry state between
 * these steps, so StartGate must run first and Now must be current.
 */
#include "server/enet_gate.h"

#include <cstddef>
#include <cstring>

namespace meet {
namespace {

struct Request {
  uint16_t TheirPeer = 0;
  // Kept in the byte order it came in, which is also how ENet stores a peer's connectID, so Count
  // can compare them directly.
  uint32_t ConnectId = 0;
  ENetProtocolConnect Asked{};
};

// A datagram that asks for a connection: ENet reads only its first command then.
bool ReadRequest(const ENetHost* host, Request& out) {
  const uint8_t* d = host->receivedData;
  const size_t n = host->receivedDataLength;
  if (n < 2) return false;
  const uint16_t peerId = uint16_t(d[0] << 8 | d[1]);
  if ((peerId & 0x0FFF) != ENET_PROTOCOL_MAXIMUM_PEER_ID || (peerId & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return false;
  const size_t header = peerId & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 4 : 2;
  if (n < header + sizeof(ENetProtocolConnect)) return false;
  ENetProtocolConnect c;
  std::memcpy(&c, d + header, sizeof c);
  if ((c.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
  out.TheirPeer = ENET_NET_TO_HOST_16(c.outgoingPeerID);
  out.ConnectId = c.connectID;
  out.Asked = c;
  return true;
}

bool SameAddress(const ENetAddress& a, const ENetAddress& b) { return a.host == b.host && a.port == b.port; }

// The places as they stand for one request.
struct Census {
  bool Repeat = false;                 // the request is one ENet already answers
  ENetPeer* Free = nullptr;            // the place ENet would give
  uint32_t FromThere = 0, Unproven = 0;
  ENetPeer* OldestThere = nullptr;     // unproven, from the request's address
  ENetPeer* Oldest = nullptr;          // unproven, from anywhere
};

// One pass that also updates the gate: it rebuilds Free in ascending order, clears the start time
// of places no longer in a handshake and stamps those without one.
Census Count(EnetGate& g, ENetHost* host, const Request& r) {
  Census c;
  g.Free.clear();
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer& p = host->peers[i];
    const bool unproven = p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
    if (!unproven) g.Since[i] = 0;
    if (p.state == ENET_PEER_STATE_DISCONNECTED) {
      if (!c.Free) c.Free = &p;
      g.Free.push_back(uint16_t(i));
      continue;
    }
    const bool there = p.address.host == host->receivedAddress.host;
    if (there && SameAddress(p.address, host->receivedAddress) && p.connectID == r.ConnectId) c.Repeat = true;
    if (!unproven) continue;
    // Stamped before the comparisons below, as 0 would pass for the oldest. On equal times the
    // lower place stays the oldest.
    if (g.Since[i] == 0) g.Since[i] = g.Now;
    ++c.Unproven;
    if (!c.Oldest || g.Since[i] < g.Since[size_t(c.Oldest - host->peers)]) c.Oldest = &p;
    if (there) {
      ++c.FromThere;
      if (!c.OldestThere || g.Since[i] < g.Since[size_t(c.OldestThere - host->peers)]) c.OldestThere = &p;
    }
  }
  return c;
}

// An unproven place given up; a real client behind it hears why.
void MakeWay(EnetGate& g, ENetHost* host, ENetPeer* p, Refusal why) {
  // enet_peer_disconnect_now resets the peer at once, so ENet can give this place to the request
  // in hand.
  g.Since[size_t(p - host->peers)] = 0;
  enet_peer_disconnect_now(p, uint32_t(why));
}

int Refuse(EnetGate& g, ENetHost* host, const Request& r, Refusal why) {
  NoteRefusal(*g.Rooms, host->receivedAddress.host, why, g.Now);
  SendRefusal(host->socket, host->receivedAddress, r.TheirPeer, why);
  return 1;
}

// The core counts connections made; requests from the same address count with them.
uint32_t FromThere(const EnetGate& g, const ENetHost* host, const Census& c) {
  // Looked up with find, so that merely asking adds no record to the core's table of addresses.
  auto known = g.Rooms->Addresses.find(host->receivedAddress.host);
  return c.FromThere + (known == g.Rooms->Addresses.end() ? 0 : known->second.Conns);
}

// The address's share is tested before the places. With PerAddress 4, three connections and one
// handshake, that handshake yields to the new request; with four connections and no handshake, the
// request is refused.
int Decide(EnetGate& g, ENetHost* host, const Request& r) {
  Census c = Count(g, host, r);
  if (c.Repeat) return 1;
  Refusal why{};
  if (!WouldAccept(*g.Rooms, host->receivedAddress.host, g.Now, why)) return Refuse(g, host, r, why);
  ENetPeer* yields = nullptr;
  if (FromThere(g, host, c) >= g.Rooms->Limit.PerAddress) {
    if (!c.OldestThere) return Refuse(g, host, r, Refusal::FromAddress);
    MakeWay(g, host, yields = c.OldestThere, Refusal::FromAddress);
  } else if (c.Unproven >= g.Handshakes && c.Free) {
    // Enough places wait for answers: this request holds none until it proves its address.
    g.Draw = g.Draw * 1664525u + 1013904223u;
    // Drawing among the free places keeps askers from being promised the same one at once. The
    // shift drops the generator's low bits, which repeat after short periods.
    SendCookie(g.Key, host, r.Asked, g.Free[(g.Draw >> 8) % g.Free.size()], g.Now);
    return 1;
  } else if (c.Oldest && !c.Free) {
    MakeWay(g, host, yields = c.Oldest, Refusal::TooMany);
  } else if (!c.Free) {
    return Refuse(g, host, r, Refusal::TooMany);
  }
  // ENet gives the first free place, which may be the one just given up.
  ENetPeer* place = yields && (!c.Free || yields < c.Free) ? yields : c.Free;
  // Stamped for the place ENet is about to fill: with 5 free and 3 just given up, that is 3.
  // Should ENet not take it, the next Count clears the stamp.
  g.Since[size_t(place - host->peers)] = g.Now;
  return 0;
}

// An echoed cookie: its place, given as ENet gives any (the free places before it held aside).
int Admit(EnetGate& g, ENetHost* host, const Cookie& k) {
  Request r;
  // Count uses this number only to find repeats, which Admit does not look at.
  r.ConnectId = ~0u;
  const Census c = Count(g, host, r);
  Refusal why{};
  if (WouldAccept(*g.Rooms, host->receivedAddress.host, g.Now, why) && FromThere(g, host, c) >= g.Rooms->Limit.PerAddress)
    why = Refusal::FromAddress;
  if (why != Refusal{}) {
    // The program already holds itself connected and checks session numbers, so this refusal must
    // carry the one promised in the cookie.
    SendRefusal(host->socket, host->receivedAddress, k.TheirPeer, why, k.Ours);
    return 1;
  }
  // Relies on Free being ascending and just rebuilt by Count. With 2, 5 and 9 free and 9 promised,
  // 2 and 5 become zombies, which ENet's search passes over.
  for (uint16_t i : g.Free) {
    if (i >= k.Place) break;
    host->peers[i].state = ENET_PEER_STATE_ZOMBIE;
    g.Held.push_back(&host->peers[i]);
  }
  BecomeRequest(host, k);
  g.Since[k.Place] = g.Now;
  return 0;
}

}  // namespace

// Held places were free when taken, so this restores their state; with none held it does nothing.
// GateDatagram calls it first, since one service may read several datagrams and Count must see
// these places as free.
void ReleaseHeld(EnetGate& gate) {
  for (ENetPeer* p : gate.Held) p->state = ENET_PEER_STATE_DISCONNECTED;
  gate.Held.clear();
}

// The gate keeps a pointer to `rooms`, which must outlive it. With `handshakes` 0, a request that
// passes the core and its address's share gets a cookie whenever a place is free.
void StartGate(EnetGate& gate, Core& rooms, ENetHost* host, uint32_t handshakes) {
  gate.Rooms = &rooms;
  gate.Handshakes = handshakes;
  gate.Since.assign(host->peerCount, 0);
  StartCookies(gate.Key);
  host->intercept = GateDatagram;
}

// The cast holds only while Event is the first member of GatedEvent. The two readers cannot both
// match: a request names ENet's reserved peer number, a cookie's echo a place below peerCount.
int GateDatagram(ENetHost* host, ENetEvent* event) {
  static_assert(offsetof(GatedEvent, Event) == 0);
  EnetGate& g = *reinterpret_cast<GatedEvent*>(event)->Gate;
  ReleaseHeld(g);
  Request r;
  if (ReadRequest(host, r)) return Decide(g, host, r);
  Cookie k;
  return ReadCookie(g.Key, host, g.Now, k) ? Admit(g, host, k) : 0;
}

void SendRefusal(ENetSocket socket, const ENetAddress& to, uint16_t theirPeer, Refusal why, uint8_t session) {
  uint8_t d[2 + sizeof(ENetProtocolDisconnect)];
  const uint16_t header = theirPeer | uint16_t(session << ENET_PROTOCOL_HEADER_SESSION_SHIFT);
  d[0] = uint8_t(header >> 8);
  d[1] = uint8_t(header);
  ENetProtocolDisconnect c{};
  // Unsequenced and without the acknowledge flag, as no peer here could take an acknowledgement or
  // send the refusal again.
  c.header.command = uint8_t(ENET_PROTOCOL_COMMAND_DISCONNECT) | uint8_t(ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED);
  c.header.channelID = 0xFF;
  c.data = ENET_HOST_TO_NET_32(uint32_t(why));
  std::memcpy(d + 2, &c, sizeof c);
  ENetBuffer b;
  b.data = d;
  b.dataLength = sizeof d;
  enet_socket_send(socket, &to, &b, 1);
}

}  // namespace meet
