// The meeting server's two transports around one core, on one thread: ENet
// for native programs and WebSocket (libwebsockets) for pages, on one port.
// libwebsockets owns the wait: the ENet socket is one more descriptor it
// watches, and a timer brings ENet's resends and the core's expiry round.
#include "server/meet_server.h"

#include "server/enet_gate.h"

#include <enet/enet.h>
#include <libwebsockets.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "server/enet_watch.h"
#include "server/ipv6_key.h"
#include "server/metrics.h"
#include "server/sockets.h"

namespace meet {
namespace {

// Also the longest that ENet resends, held answers and a stop request wait when no traffic wakes
// the loop.
constexpr lws_usec_t TimerUs = 10 * LWS_US_PER_MS;
constexpr size_t EnetMaxPacket = 2048, EnetMaxWaiting = 64 * 1024;
constexpr unsigned HandshakeSeconds = 5;

struct Transport {
  // A slot in use has exactly one of Peer and Wsi set; with both null, Send and Close do nothing.
  ENetPeer* Peer = nullptr;
  lws* Wsi = nullptr;
  std::deque<std::vector<uint8_t>> Queue;  // towards a page, until it can take them
  size_t Queued = 0;
  size_t InFlight = 0;  // ENet packets not yet acknowledged or sent
  bool CloseWhenSent = false;
  bool GoingAway = false;  // the server stops: the page is told so as the WebSocket closes
};

// One WebSocket's own buffer for a message arriving in fragments.
struct WebSession {
  // libwebsockets allocates this block itself and runs no constructor, so these initialisers don't
  // take effect there. Id holds nothing meaningful until LWS_CALLBACK_ESTABLISHED assigns it.
  ConnId Id = NoConn;
  Refusal Refused{};  // told the page before it is closed, as ENet's Refused is
  size_t Size = 0;
  bool Overflow = false;
  uint8_t Bytes[MaxMessageBytes];
};

uint64_t NowMs() {
  using namespace std::chrono;
  // The steady clock never steps back, so differences between times stay valid when the wall clock
  // is changed. The value is no date.
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Server;
// The core's round comes on a timer; the timer finds its server through this.
struct Timer {
  // OnTimer gets back from List to its Timer by offset. That is well defined for this plain
  // struct, but not guaranteed for Server, which has virtual functions.
  lws_sorted_usec_list_t List{};
  Server* Owner = nullptr;
};

struct Server : Outbox {
  Core Rooms;
  ENetHost* Host = nullptr;
  EnetGate Gate;
  lws_context* Context = nullptr;
  Timer Round;
  // Indexed by ConnId and sized once, before any socket opens. It must not be resized while ENet
  // runs: queued packets point at the InFlight inside their slot.
  std::vector<Transport> Links;
  std::unordered_map<uint32_t, uint32_t> TcpFrom;  // open TCP connections per address, upgraded or not

  void Send(ConnId c, uint8_t channel, const uint8_t* data, size_t size, bool reliable) override;
  void Close(ConnId c) override;
  // A page uses only Queued and a native program only InFlight, so the sum is whichever applies.
  size_t Pending(ConnId c) const override { return Links[c].Queued + Links[c].InFlight; }
  uint32_t RoundTripMs(ConnId c) const override { return Links[c].Peer ? Links[c].Peer->roundTripTime : 0; }
};

// ENet calls this when it frees a packet, whether delivered or discarded. The clamp keeps the
// count from wrapping if the slot was reset meanwhile: with 0 in flight, freeing a 100-byte packet
// subtracts 0.
void PacketGone(ENetPacket* p) {
  auto* inFlight = static_cast<size_t*>(p->userData);
  if (inFlight) *inFlight -= std::min(*inFlight, p->dataLength);
}

void Server::Send(ConnId c, uint8_t channel, const uint8_t* data, size_t size, bool reliable) {
  Transport& t = Links[c];
  if (t.Peer) {
    ENetPacket* p = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!p) return;
    p->userData = &t.InFlight;
    p->freeCallback = PacketGone;
    // Counted before the send, because a failed send destroys the packet, and its callback then
    // takes the same bytes off again.
    t.InFlight += size;
    if (enet_peer_send(t.Peer, channel, p) != 0) enet_packet_destroy(p);
  } else if (t.Wsi) {
    // A page that reads too slowly is closed and this message dropped; what is already queued
    // still goes out first. With a limit of 262144 bytes and 262100 queued, 44 more bytes fit and
    // 45 close the connection.
    if (t.Queued + size > Rooms.Limit.PendingBytes) return Close(c);
    t.Queue.emplace_back(data, data + size);
    t.Queued += size;
    lws_callback_on_writable(t.Wsi);
  }
}

// Only starts the closing. The slot stays taken until ENet's disconnect event or
// LWS_CALLBACK_CLOSED clears it and tells the core. A page needs the writable callback even with
// an empty queue, since WriteQueued does the hanging up.
void Server::Close(ConnId c) {
  Transport& t = Links[c];
  if (t.Peer) enet_peer_disconnect_later(t.Peer, 0);
  if (t.Wsi) {
    t.CloseWhenSent = true;
    lws_callback_on_writable(t.Wsi);
  }
}

Server& ServerOf(lws* wsi) { return *static_cast<Server*>(lws_context_user(lws_get_context(wsi))); }

Endpoint EndpointOf(const ENetAddress& a) { return Endpoint{a.host, a.port}; }

// The Refused message, told a connection before it is closed.
size_t WriteRefusal(Refusal why, uint8_t* bytes) {
  Message m;
  m.Kind = Type::Refused;
  m.Flag = uint8_t(why);
  return WriteMessage(m, bytes);
}

// The reason goes out twice, as a message and as the disconnect data. The peer gets no id, so
// TakeEnet ignores whatever it still sends and its disconnect.
void RefuseEnet(ENetPeer* peer, Refusal why) {
  uint8_t bytes[MaxMessageBytes];
  const size_t n = WriteRefusal(why, bytes);
  ENetPacket* p = enet_packet_create(bytes, n, ENET_PACKET_FLAG_RELIABLE);
  if (p && enet_peer_send(peer, ChannelMeet, p) != 0) enet_packet_destroy(p);
  enet_peer_disconnect_later(peer, uint32_t(why));
}

ConnId IdOf(const ENetPeer* peer) {
  // The pointer holds the id plus one, so that id 0, stored as 1, differs from the null of a peer
  // without an id.
  return peer->data ? ConnId(reinterpret_cast<uintptr_t>(peer->data) - 1) : NoConn;
}

void TakeEnet(Server& s, ENetEvent& e) {
  const uint64_t now = NowMs();
  switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      Refusal why = Refusal::TooMany;
      const ConnId c = Accept(s.Rooms, EndpointOf(e.peer->address), false, now, why);
      if (c == NoConn) return RefuseEnet(e.peer, why);
      // Clears what the slot's last holder left behind, such as InFlight, which an ENet disconnect
      // doesn't reset.
      s.Links[c] = Transport{};
      s.Links[c].Peer = e.peer;
      e.peer->data = reinterpret_cast<void*>(uintptr_t(c) + 1);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
      if (IdOf(e.peer) != NoConn)
        Receive(s.Rooms, IdOf(e.peer), e.channelID, e.packet->data, e.packet->dataLength, now);
      // A received packet belongs to the caller, so it is freed here even when the peer has no id.
      enet_packet_destroy(e.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (IdOf(e.peer) != NoConn) {
        const ConnId c = IdOf(e.peer);
        // ENet reuses its peers. An id left here would make a later, refused connection on this
        // peer pass for the old one.
        e.peer->data = nullptr;
        // Cleared before the core is told, so that anything it sends to this id in response goes
        // nowhere.
        s.Links[c].Peer = nullptr;
        Disconnected(s.Rooms, c, now);
      }
      break;
    case ENET_EVENT_TYPE_NONE: break;
  }
}

// Reached from both the timer and the socket's readiness. The zero timeout keeps ENet from
// blocking the thread, as the waiting is done in lws_service.
void ServeEnet(Server& s) {
  GatedEvent e;
  e.Gate = &s.Gate;
  s.Gate.Now = NowMs();
  while (enet_host_service(s.Host, &e.Event, 0) > 0) {
    ReleaseHeld(s.Gate);
    TakeEnet(s, e.Event);
  }
  ReleaseHeld(s.Gate);
}

void OnTimer(lws_sorted_usec_list_t* sul) {
  Server& s = *lws_container_of(sul, Timer, List)->Owner;
  ServeEnet(s);
  Tick(s.Rooms, NowMs());
  // Tick may queue packets after ENet's last service above; the flush sends them now instead of a
  // round later.
  enet_host_flush(s.Host);
  // A scheduled entry fires once, so each round arms the next. Without this line resends, expiry
  // and the prompt notice of a stop would end.
  lws_sul_schedule(s.Context, 0, &s.Round.List, OnTimer, TimerUs);
}

int OnEnetSocket(lws* wsi, lws_callback_reasons reason, void*, void*, size_t) {
  if (reason == LWS_CALLBACK_RAW_RX_FILE) ServeEnet(ServerOf(wsi));
  return 0;
}

// An IPv6 page is counted by the last four bytes of its address.
// What a page's address counts as: IPv4 as it is, IPv6 by its network's key.
uint32_t AddressKeyOf(const sockaddr_storage& a) {
  // Left in network byte order, as ENet keeps its host field, so one IPv4 address gives the same
  // number over either transport.
  if (a.ss_family == AF_INET) return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr;
  if (a.ss_family != AF_INET6) return 0;
  uint8_t bytes[16];
  std::memcpy(bytes, reinterpret_cast<const sockaddr_in6&>(a).sin6_addr.s6_addr, sizeof bytes);
  // On the shared IPv6 socket an IPv4 page also arrives here, as a mapped address.
  return Ipv6Key(bytes);
}

Endpoint WebEndpoint(lws* wsi) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  Endpoint e;
  if (getpeername(lws_get_socket_fd(wsi), reinterpret_cast<sockaddr*>(&a), &n) != 0) return e;
  e.Ip = AddressKeyOf(a);
  // ENet's ports are in host order, so a page's port is converted to match.
  if (a.ss_family == AF_INET) e.Port = ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) e.Port = ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return e;
}

// Sends at most one message per writable callback and asks for another while more wait. With three
// queued and CloseWhenSent set, two calls return 0 and the third -1, which closes. With GoingAway
// the first call already closes, and the other two messages are dropped.
int WriteQueued(Server& s, WebSession& w, lws* wsi) {
  Transport& t = s.Links[w.Id];
  if (!t.Queue.empty()) {
    std::vector<uint8_t>& m = t.Queue.front();
    // libwebsockets writes its frame header into the LWS_PRE bytes before the payload. A queued
    // message must fit MaxMessageBytes.
    uint8_t buffer[LWS_PRE + MaxMessageBytes];
    std::memcpy(buffer + LWS_PRE, m.data(), m.size());
    // The size is cast to int because a failure comes back negative; compared as unsigned, it
    // would look like a huge success.
    if (lws_write(wsi, buffer + LWS_PRE, m.size(), LWS_WRITE_BINARY) < int(m.size())) return -1;
    t.Queued -= m.size();
    t.Queue.pop_front();
  }
  if (!t.Queue.empty()) lws_callback_on_writable(wsi);
  if (t.GoingAway) lws_close_reason(wsi, LWS_CLOSE_STATUS_GOINGAWAY, nullptr, 0);
  return t.GoingAway || (t.Queue.empty() && t.CloseWhenSent) ? -1 : 0;
}

// A refused page hears why, then the server hangs up.
int RefuseWeb(const WebSession& w, lws* wsi) {
  // The zero value stands for no recorded reason, and the page is closed without a message.
  if (w.Refused == Refusal{}) return -1;
  uint8_t buffer[LWS_PRE + MaxMessageBytes];
  const size_t n = WriteRefusal(w.Refused, buffer + LWS_PRE);
  // The result doesn't matter, as the connection closes either way.
  lws_write(wsi, buffer + LWS_PRE, n, LWS_WRITE_BINARY);
  lws_close_reason(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, nullptr, 0);
  return -1;
}

// TCP connections are counted per address from the moment they are accepted,
// before any upgrade, so that half-open ones from one address hold little.
int CountTcp(Server& s, lws* wsi, lws_callback_reasons reason, void* user) {
  // Only looks the address up; the count rises when the connection gets its own object. With a
  // limit of 16, the seventeenth connection open at once is turned away.
  if (reason == LWS_CALLBACK_FILTER_NETWORK_CONNECTION) {
    const auto* a = static_cast<const lws_filter_network_conn_args*>(user);
    auto it = s.TcpFrom.find(AddressKeyOf(a->cli_addr));
    return it != s.TcpFrom.end() && it->second >= s.Rooms.Limit.PerAddress ? -1 : 0;
  }
  if (reason == LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED) {
    const uint32_t ip = WebEndpoint(wsi).Ip;
    ++s.TcpFrom[ip];
    // Bit 32 marks the connection as counted, so even address 0 is stored as non-null. This needs
    // 64-bit pointers. The cast to uint32_t on destruction drops the mark, and a connection
    // without it is never subtracted.
    lws_set_opaque_user_data(wsi, reinterpret_cast<void*>(uintptr_t(ip) | uintptr_t(1) << 32));
  }
  if (reason == LWS_CALLBACK_WSI_DESTROY && lws_get_opaque_user_data(wsi)) {
    const uint32_t ip = uint32_t(reinterpret_cast<uintptr_t>(lws_get_opaque_user_data(wsi)));
    // Erasing at zero keeps the map to addresses with open connections.
    if (--s.TcpFrom[ip] == 0) s.TcpFrom.erase(ip);
  }
  return 0;
}

int OnWebSocket(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  auto* w = static_cast<WebSession*>(user);
  switch (reason) {
    case LWS_CALLBACK_FILTER_NETWORK_CONNECTION:
    case LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED:
    case LWS_CALLBACK_WSI_DESTROY: return CountTcp(ServerOf(wsi), wsi, reason, user);
    case LWS_CALLBACK_ESTABLISHED: {
      Server& s = ServerOf(wsi);
      Refusal why = Refusal::TooMany;
      w->Id = Accept(s.Rooms, WebEndpoint(wsi), true, NowMs(), why);
      if (w->Id == NoConn) {
        w->Refused = why;
        // The refusal is written from the writable callback, so the connection is kept open until
        // RefuseWeb runs.
        lws_callback_on_writable(wsi);
        return 0;
      }
      s.Links[w->Id] = Transport{};
      s.Links[w->Id].Wsi = wsi;
      return 0;
    }
    case LWS_CALLBACK_RECEIVE: {
      // What a refused page sends while its refusal is pending is discarded.
      if (w->Id == NoConn) return w->Refused == Refusal{} ? -1 : 0;
      // Every message is binary; a text frame is no message of ours.
      if (!lws_frame_is_binary(wsi)) {
        lws_close_reason(wsi, LWS_CLOSE_STATUS_UNACCEPTABLE_OPCODE, nullptr, 0);
        return -1;
      }
      // Pieces of one message gather here; a message too long for any reader is dropped whole.
      if (w->Size + len > sizeof w->Bytes) w->Overflow = true;
      if (!w->Overflow) std::memcpy(w->Bytes + w->Size, in, len);
      w->Size += len;
      // A message is complete only when this is its last fragment and none of that fragment's
      // payload is still to come; until then the pieces stay in Bytes.
      if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0) return 0;
      Server& s = ServerOf(wsi);
      if (!w->Overflow) Receive(s.Rooms, w->Id, ChannelMeet, w->Bytes, w->Size, NowMs());
      w->Size = 0;
      w->Overflow = false;
      // The core may have queued packets for native programs, which would otherwise wait for the
      // next ENet round.
      enet_host_flush(s.Host);
      return 0;
    }
    case LWS_CALLBACK_SERVER_WRITEABLE: return w->Id == NoConn ? RefuseWeb(*w, wsi) : WriteQueued(ServerOf(wsi), *w, wsi);
    case LWS_CALLBACK_CLOSED:
      if (w->Id != NoConn) {
        Server& s = ServerOf(wsi);
        // Emptied before the core is told, so nothing sent in response reaches the dead socket.
        s.Links[w->Id] = Transport{};
        Disconnected(s.Rooms, w->Id, NowMs());
        w->Id = NoConn;
      }
      return 0;
    default: return 0;
  }
}

// One request for the counters page; the text is made when it is asked for.
struct MetricsRequest {
  // Size and Body outlive the request callback because the body is written in a later one,
  // LWS_CALLBACK_HTTP_WRITEABLE.
  size_t Size = 0;
  uint8_t Body[LWS_PRE + 16 * 1024];
};

int AnswerMetrics(lws* wsi, MetricsRequest& r) {
  const std::string text = MetricsText(ServerOf(wsi).Rooms, ResidentBytes());
  // Cut before the headers are made, so the announced length matches what is sent: a text of 20000
  // bytes goes out as 16384.
  r.Size = std::min(text.size(), sizeof r.Body - LWS_PRE);
  std::memcpy(r.Body + LWS_PRE, text.data(), r.Size);
  uint8_t headers[LWS_PRE + 512];
  uint8_t *p = headers + LWS_PRE, *end = headers + sizeof headers;
  if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, "text/plain; version=0.0.4", r.Size, &p, end) ||
      lws_finalize_write_http_header(wsi, headers + LWS_PRE, &p, end))
    return 1;
  lws_callback_on_writable(wsi);
  return 0;
}

int OnMetrics(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
  auto* r = static_cast<MetricsRequest*>(user);
  switch (reason) {
    case LWS_CALLBACK_HTTP:
      if (std::strcmp(static_cast<const char*>(in), "/metrics") == 0) return AnswerMetrics(wsi, *r);
      if (lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr)) return -1;
      // A zero result leaves the connection open for another request; otherwise it is closed.
      return lws_http_transaction_completed(wsi) ? -1 : 0;
    case LWS_CALLBACK_HTTP_WRITEABLE:
      if (lws_write(wsi, r->Body + LWS_PRE, r->Size, LWS_WRITE_HTTP_FINAL) != int(r->Size)) return 1;
      return lws_http_transaction_completed(wsi) ? -1 : 0;
    default: return lws_callback_http_dummy(wsi, reason, user, in, len);
  }
}

const lws_protocols MetricsProtocols[] = {{"http", OnMetrics, sizeof(MetricsRequest), 0, 0, nullptr, 0},
                                          {nullptr, nullptr, 0, 0, 0, nullptr, 0}};

// libwebsockets gives events that precede any protocol choice, such as the accept filter, to the
// first entry. OnWebSocket must stay first, or CountTcp would miss them.
const lws_protocols Protocols[] = {
    {"dredmole-meet", OnWebSocket, sizeof(WebSession), MaxMessageBytes, 0, nullptr, 0},
    {"enet-socket", OnEnetSocket, 0, 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0}};

bool StartEnet(Server& s, const ServerSetup& setup, std::string& error) {
  if (enet_initialize() != 0) {
    error = "cannot start the network library";
    return false;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = setup.Port;
  // ENet can't number more peers than this, so a larger connection limit is capped for native
  // programs.
  const size_t peers = std::min<size_t>(setup.Limit.Connections, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  s.Host = enet_host_create(&address, peers, Channels, 0, 0);
  if (!s.Host) {
    error = "cannot listen on UDP port " + std::to_string(setup.Port) + " (in use?)";
    return false;
  }
  // Applies to sending too: enet_peer_send refuses a larger packet, and Send then drops it.
  s.Host->maximumPacketSize = EnetMaxPacket;
  s.Host->maximumWaitingData = EnetMaxWaiting;
  // The gate counts connections per address, and answers those it turns away.
  s.Host->duplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
  StartGate(s.Gate, s.Rooms, s.Host, setup.Limit.Handshakes);
  return true;
}

// Pages reach the port over IPv4 and IPv6 alike (one socket, IPv4 mapped),
// or over IPv4 alone where the machine has no IPv6.
bool ListenForPages(Server& s, const ServerSetup& setup) {
  lws_context_creation_info info{};
  info.port = setup.Port;
  info.protocols = Protocols;
  info.vhost_name = "default";
  info.timeout_secs = HandshakeSeconds;
  info.timeout_secs_ah_idle = HandshakeSeconds;
  // Asking to modify the IPv6-only setting without also giving the value flag turns it off, which
  // lets IPv4 in on the same socket.
  info.options = LWS_SERVER_OPTION_IPV6_V6ONLY_MODIFY;
  if (lws_create_vhost(s.Context, &info)) return true;
  info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
  return lws_create_vhost(s.Context, &info) != nullptr;
}

bool ServeMetrics(Server& s, const ServerSetup& setup) {
  lws_context_creation_info info{};
  info.port = setup.MetricsPort;
  info.iface = setup.MetricsAddress.c_str();
  info.protocols = MetricsProtocols;
  info.vhost_name = "metrics";
  // An address without a colon is taken as IPv4.
  if (setup.MetricsAddress.find(':') == std::string::npos) info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
  return lws_create_vhost(s.Context, &info) != nullptr;
}

// StartEnet must have succeeded first, because the ENet socket is handed over here. The order
// inside matters as well: the context carries the vhosts, and the socket is attached to the one
// named "default".
bool StartWeb(Server& s, const ServerSetup& setup, std::string& error) {
  lws_set_log_level(LLL_ERR, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;
  // ServerOf reads this pointer back in the callbacks.
  info.user = &s;
  info.gid = -1;
  info.uid = -1;
  // The context itself creates no vhost, so pages and counters each get their own.
  info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  // What a connection that never completes its upgrade may hold, and for how long.
  info.timeout_secs = HandshakeSeconds;
  info.timeout_secs_ah_idle = HandshakeSeconds;
  info.max_http_header_data = 2048;
  s.Context = lws_create_context(&info);
  if (!s.Context || !ListenForPages(s, setup)) {
    error = "cannot listen on TCP port " + std::to_string(setup.Port) + " (in use?)";
    return false;
  }
  if (setup.MetricsPort != 0 && !ServeMetrics(s, setup)) {
    error = "cannot serve the counters on " + setup.MetricsAddress + " port " + std::to_string(setup.MetricsPort);
    return false;
  }
  if (!WatchEnetSocket(lws_get_vhost_by_name(s.Context, "default"), s.Host->socket, "enet-socket")) {
    error = "cannot watch the UDP socket";
    return false;
  }
  s.Round.Owner = &s;
  lws_sul_schedule(s.Context, 0, &s.Round.List, OnTimer, TimerUs);
  return true;
}

bool AnyoneLeft(const Server& s) {
  for (const Transport& t : s.Links)
    if (t.Peer || t.Wsi) return true;
  return false;
}

// Every connection hears that the server stops (ENet disconnect data Refusal::Stopping,
// WebSocket close 1001) before the sockets close; the goodbyes have GoodbyeMs to go out.
void SayGoodbye(Server& s) {
  constexpr uint64_t GoodbyeMs = 1000;
  for (Transport& t : s.Links) {
    // Unlike Close, this discards what is still queued and sends the disconnect straight away.
    if (t.Peer) enet_peer_disconnect(t.Peer, uint32_t(Refusal::Stopping));
    if (t.Wsi) {
      t.GoingAway = true;
      lws_callback_on_writable(t.Wsi);
    }
  }
  // Peers in mid-handshake have raised no connect event and so have no slot in Links; they are
  // found in ENet's own table.
  for (size_t i = 0; i < s.Host->peerCount; ++i)
    if (s.Host->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
      enet_peer_disconnect_now(&s.Host->peers[i], uint32_t(Refusal::Stopping));
  enet_host_flush(s.Host);
  const uint64_t until = NowMs() + GoodbyeMs;
  // Servicing goes on so that the closing events can empty the slots. The timer wakes lws_service,
  // so the deadline is checked even when nobody answers.
  while (AnyoneLeft(s) && NowMs() < until && lws_service(s.Context, 0) >= 0) {
  }
}

// Also runs after a failed start, so Host and Context may be null. The ENet goodbyes come first,
// while their socket is still open.
void Stop(Server& s) {
  if (s.Host) {
    for (size_t i = 0; i < s.Host->peerCount; ++i)
      enet_peer_disconnect_now(&s.Host->peers[i], uint32_t(Refusal::Stopping));
  }
  // The ENet socket is one of libwebsockets' descriptors, and closes with it.
  if (s.Context) {
    lws_context_destroy(s.Context);
    // Keeps enet_host_destroy from closing the same descriptor a second time.
    if (s.Host) s.Host->socket = ENET_SOCKET_NULL;
  }
  // Frees packets still queued, and PacketGone then writes into Links, so the Server must outlive
  // this call.
  if (s.Host) enet_host_destroy(s.Host);
  enet_deinitialize();
}

}  // namespace

// Returns 1 with error filled in when a transport can't start, and 0 once the loop ends, whether
// by request or because lws_service failed.
int RunServer(const ServerSetup& setup, bool (*stopped)(), std::string& error) {
  auto s = std::make_unique<Server>();
  StartCore(s->Rooms, setup.Limit, *s);
  s->Rooms.Group = setup.Group;
  if (!setup.Quiet) s->Rooms.Log.Write = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  // Must precede both starts, since the first accepted connection already indexes Links.
  s->Links.resize(setup.Limit.Connections);
  if (!StartEnet(*s, setup, error) || !StartWeb(*s, setup, error)) {
    Stop(*s);
    return 1;
  }
  if (!setup.Quiet) {
    std::fprintf(stderr, "dredmole: meeting server on port %u (UDP for programs, TCP WebSocket for pages)\n",
                 unsigned(setup.Port));
    if (setup.Group.Own)
      std::fprintf(stderr, "dredmole: server %c of a community of %zu; its codes start with %c\n", setup.Group.Own,
                   setup.Group.Peers.size() + 1, setup.Group.Own);
    if (setup.MetricsPort) {
      const bool v6 = setup.MetricsAddress.find(':') != std::string::npos;
      std::fprintf(stderr, "dredmole: counters at http://%s%s%s:%u/metrics\n", v6 ? "[" : "",
                   setup.MetricsAddress.c_str(), v6 ? "]" : "", unsigned(setup.MetricsPort));
    }
  }
  // stopped is asked between service rounds, and the timer keeps those coming on an idle server.
  while (!stopped() && lws_service(s->Context, 0) >= 0) {
  }
  SayGoodbye(*s);
  Stop(*s);
  return 0;
}

}  // namespace meet
