#include "netplay/meet_path.h"

#include <cstdio>
#include <cstring>

#include "transport/enet/enet_transport.h"
#include "transport/enet/socket_hops.h"

namespace {

constexpr enet_uint32 ConnectMs = 5000;
constexpr enet_uint32 ProbeEveryMs = 100;
// Each side's first probe goes only as far as the first hop past its own
// router, which then lets the other side's probes in; the probes that reach
// the other side start this much later. A router that takes a probe for itself,
// as some do when it comes before its own player has sent anything that way,
// would otherwise give its player's probes another public port.
constexpr enet_uint32 OpenerLeadMs = 200;
constexpr int OpenerHops = 2;
// How long the two try each other straight before the joiner settles for the relay.
constexpr enet_uint32 DirectTryMs = 2500;
constexpr size_t Peers = 4;  // the server, the other player, one to turn away, one spare
constexpr uint8_t ProbeChannel = 0xFF;

// Probe datagrams come in on the same socket as ENet's own; they leave ENet
// as a peerless event that carries the sender's address after the probe.
int ENET_CALLBACK CatchProbe(ENetHost* host, ENetEvent* event) {
  uint8_t kind = 0;
  uint32_t token = 0;
  if (!meet::ReadProbe(host->receivedData, host->receivedDataLength, kind, token)) return 0;
  if (!event) return 1;
  uint8_t bytes[meet::ProbeBytes + 6];
  std::memcpy(bytes, host->receivedData, meet::ProbeBytes);
  std::memcpy(bytes + meet::ProbeBytes, &host->receivedAddress.host, 4);
  std::memcpy(bytes + meet::ProbeBytes + 4, &host->receivedAddress.port, 2);
  event->type = ENET_EVENT_TYPE_RECEIVE;
  event->peer = nullptr;
  event->channelID = ProbeChannel;
  event->data = 0;
  event->packet = enet_packet_create(bytes, sizeof bytes, 0);
  return event->packet ? 1 : -1;
}

bool ProbeOf(const ENetEvent& e, uint8_t& kind, uint32_t& token, ENetAddress& from) {
  if (e.peer || e.channelID != ProbeChannel || !e.packet || e.packet->dataLength != meet::ProbeBytes + 6) return false;
  if (!meet::ReadProbe(e.packet->data, meet::ProbeBytes, kind, token)) return false;
  std::memcpy(&from.host, e.packet->data + meet::ProbeBytes, 4);
  std::memcpy(&from.port, e.packet->data + meet::ProbeBytes + 4, 2);
  return true;
}

void SendProbe(ENetHost* host, const ENetAddress& to, uint8_t kind, uint32_t token) {
  uint8_t bytes[meet::ProbeBytes];
  meet::WriteProbe(kind, token, bytes);
  ENetBuffer b;
  b.data = bytes;
  b.dataLength = sizeof bytes;
  enet_socket_send(host->socket, &to, &b, 1);
}

void SendOpener(ENetHost* host, const ENetAddress& to, uint32_t token) {
  const int hops = SetSocketHops(host->socket, OpenerHops);
  if (hops < 0) return;
  SendProbe(host, to, 1, token);
  SetSocketHops(host->socket, hops);
}

// A search event as the meeting code reads it (the datagram stays ENet's).
TransportEvent EventOf(const EnetTransport& t, const ENetEvent& e) {
  TransportEvent out;
  out.Peer = t.IdOf(e.peer);
  out.Channel = e.channelID;
  if (e.type == ENET_EVENT_TYPE_RECEIVE && e.packet) {
    out.What = TransportEvent::Kind::Received;
    out.Bytes = e.packet->data;
    out.Size = e.packet->dataLength;
  }
  return out;
}

bool SameAddress(const ENetAddress& a, const ENetAddress& b) { return a.host == b.host && a.port == b.port; }

// The two sides of the search for a straight way.
struct Search {
  ENetAddress Theirs{};
  uint32_t Token = 0;
  bool Heard = false;
  ENetAddress HeardFrom{};
  ENetPeer* Straight = nullptr;  // the joiner's connection to the host, or the host's from it
  bool StraightUp = false;
  enet_uint32 FirstProbe = 0, LastProbe = 0;
  bool Decided = false, Direct = false;
  bool Confirmed = false;  // the server has the choice: it relays from now on
};

void Probe(EnetTransport& t, Search& s) {
  const enet_uint32 now = enet_time_get();
  if (s.Theirs.host == 0 || now - s.FirstProbe < OpenerLeadMs || now - s.LastProbe < ProbeEveryMs) return;
  SendProbe(t.Host, s.Heard ? s.HeardFrom : s.Theirs, 1, s.Token);
  s.LastProbe = enet_time_get();
}

void Choose(EnetTransport& t, const MeetLink& meet, Search& s, bool direct) {
  meet::Message m;
  m.Kind = meet::Type::Path;
  m.Flag = direct;
  SendMeet(meet, m);
  enet_host_flush(t.Host);
  s.Decided = true;
  s.Direct = direct;
}

// One event of the search; false when the server is gone.
bool TakeSearchEvent(EnetTransport& t, MeetLink& meet, Search& s, ENetEvent& e) {
  uint8_t kind = 0;
  uint32_t token = 0;
  ENetAddress from{};
  uint8_t buffer[meet::MaxMessageBytes];
  meet::Message m;
  if (e.type == ENET_EVENT_TYPE_RECEIVE && ProbeOf(e, kind, token, from)) {
    if (token == s.Token && s.Theirs.host != 0) {
      if (!s.Heard) s.HeardFrom = from;
      s.Heard = true;
      if (kind == 1) SendProbe(t.Host, from, 2, s.Token);
    }
  } else if (TakeMeet(EventOf(t, e), meet, m, buffer) && m.Kind == meet::Type::PathIs) {
    s.Decided = s.Confirmed = true;
    s.Direct = m.Flag == 1;
  } else if (e.type == ENET_EVENT_TYPE_CONNECT && t.IdOf(e.peer) != meet.Server) {
    // Only the other player, from where its probes came, may come in straight.
    const bool fromThem = SameAddress(e.peer->address, s.Theirs) || (s.Heard && SameAddress(e.peer->address, s.HeardFrom));
    const bool expected = meet.Seat == 0 ? !s.Straight && fromThem : e.peer == s.Straight;
    if (!expected) {
      enet_peer_disconnect_now(e.peer, 0);
    } else {
      s.Straight = e.peer;
      s.StraightUp = true;
    }
  } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
    meet.Gone = meet.Gone || t.IdOf(e.peer) == meet.Server;
    if (meet.Gone) return false;
    if (e.peer == s.Straight) s.Straight = nullptr, s.StraightUp = false;
  }
  if (e.packet) enet_packet_destroy(e.packet);
  return true;
}

// The way is settled: relayed once the server has the choice (the joiner's
// first datagram through the relay must not reach it sooner), straight once
// the connection is up, and the joiner, whose straight choice the server
// takes as it is, leaves at once: the host's first words come straight after
// its own confirmation and are the handshake's, not the search's.
bool Settled(const MeetLink& meet, const Search& s) {
  if (s.Direct && s.StraightUp) return s.Confirmed || (meet.Seat == 1 && s.Decided);
  return s.Confirmed && !s.Direct;
}

}  // namespace

bool FindPath(NetLink& link, MeetLink& meet, const meet::Message& paired, std::string& error) {
  // The link is the one ReachServer made: this transport's own.
  EnetTransport& t = static_cast<EnetTransport&>(*link.Net);
  ReleaseHeld(t);
  Search s;
  // --relay: whatever the server said, no probe goes out and none is answered.
  if (!meet.RelayOnly) {
    s.Theirs.host = paired.Theirs.Ip;
    s.Theirs.port = paired.Theirs.Port;
  }
  s.Token = paired.Token;
  t.Host->intercept = CatchProbe;
  const enet_uint32 began = enet_time_get();
  ENetEvent e;
  s.FirstProbe = began;
  if (s.Theirs.host != 0) SendOpener(t.Host, s.Theirs, s.Token);
  // A page cannot be reached straight, nor a seat that wants the relay: the relay at once.
  if (meet.Seat == 1 && s.Theirs.host == 0) Choose(t, meet, s, false);
  while (!Settled(meet, s)) {
    const enet_uint32 spent = enet_time_get() - began;
    if (spent > MeetAnswerMs) {
      error = "the other player's program did not settle on a way to this one";
      break;
    }
    if (meet.Seat == 1 && !s.Decided) {
      if (s.StraightUp) Choose(t, meet, s, true);
      else if (spent > DirectTryMs) Choose(t, meet, s, false);
      else if (s.Heard && !s.Straight) s.Straight = enet_host_connect(t.Host, &s.HeardFrom, meet::Channels, 0);
    }
    // Chosen straight: the next datagram from the host may be its Hello, for the handshake to read.
    if (Settled(meet, s)) break;
    if (!s.Decided) Probe(t, s);
    if (enet_host_service(t.Host, &e, 20) > 0 && !TakeSearchEvent(t, meet, s, e)) {
      error = ServerGoneText;
      break;
    }
  }
  t.Host->intercept = nullptr;
  const bool found = Settled(meet, s);
  if (s.Straight && !(found && s.Direct)) enet_peer_reset(s.Straight);
  if (!found) return false;
  meet.Direct = s.Direct;
  link.Peer = s.Direct ? t.IdOf(s.Straight) : meet.Server;
  return true;
}

void ShowRoomCode(const MeetLink& meet, const std::string& server) {
  std::fprintf(stderr, "dredmole: room code %s (the other player joins with --join %s@%s)\n", meet.Code, meet.Code,
               server.c_str());
}

bool ReachServer(NetLink& link, MeetLink& meet, const std::string& name, uint16_t port, std::string& error) {
  auto t = std::make_unique<EnetTransport>();
  if (!MakeEnetTransport(*t, nullptr, Peers, meet::Channels, error)) {
    if (error.empty()) error = "cannot start a connection to " + name;
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, name.c_str()) != 0) {
    error = "cannot find the meeting server " + name;
    return false;
  }
  address.port = port;
  ENetPeer* server = enet_host_connect(t->Host, &address, meet::Channels, 0);
  if (!server) {
    error = "cannot start a connection to " + name;
    return false;
  }
  meet.Server = t->IdOf(server);
  meet.Net = t.get();
  link.Net = std::move(t);
  TransportEvent e;
  const uint32_t began = link.Net->NowMs();
  while (link.Net->NowMs() - began < ConnectMs) {
    if (link.Net->Poll(e, 100) <= 0) continue;
    if (e.What == TransportEvent::Kind::Connected && e.Peer == meet.Server) {
      WatchServer(meet);
      return true;
    }
    // A server that turns the connection away says why.
    if (e.What == TransportEvent::Kind::Gone && e.Peer == meet.Server && e.Data >= 1 && e.Data <= meet::LastRefusal) {
      error = std::string("refused: ") + RefusalText(uint8_t(e.Data));
      return false;
    }
  }
  error = "no meeting server answers at " + name + ":" + std::to_string(port);
  return false;
}
