// Machines that try to join a waiting host without playing by the rules.
//   fake_peer flood PORT SECONDS    from 127.0.0.2, a new request every 50 ms, each never heard of again
//   fake_peer hog PORT SECONDS      from 127.0.0.2, as many silent connections as the host
//                                   has places, each opened again as soon as it is dropped
//   fake_peer silent PORT SECONDS   connects and says nothing
//   fake_peer nohello PORT SECONDS  connects and answers pings nobody sent, without a Hello
//   fake_peer leave PORT SECONDS    joins, sends its keys of ticks 0-15, leaves with a goodbye
//                                   naming tick 32, and only then its keys of ticks 16-31: F1
//                                   at tick 24, as if the goodbye had overtaken them on the way
// silent, nohello and leave exit 0 once the host has let go of them, 1 if still in after SECONDS.
#include <enet/enet.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/net_link.h"

namespace {

// A session's packet straight on an ENet peer, as the native transport sends it.
void SendTo(ENetPeer* peer, const Packet& p, Delivery how = Delivery::ByKind) {
  uint8_t bytes[MaxPacketBytes];
  const size_t n = WritePacket(p, bytes);
  const bool loose = GoesLoose(p, how);
  ENetPacket* packet = enet_packet_create(bytes, n, loose ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer, loose ? LooseChannel : ReliableChannel, packet) != 0) enet_packet_destroy(packet);
}

bool ReadEventPacket(ENetEvent& e, Packet& out) {
  const bool ok = e.packet && ReadPacket(e.packet->data, e.packet->dataLength, out);
  if (e.packet) enet_packet_destroy(e.packet);
  e.packet = nullptr;
  return ok;
}

// The floods come from an address of their own, as they would from another machine.
ENetHost* Client(size_t peers = 1, const char* from = nullptr) {
  ENetAddress self{};
  if (from) enet_address_set_host(&self, from);
  ENetHost* h = enet_host_create(from ? &self : nullptr, peers, 2, 0, 0);
  if (h) h->checksum = enet_crc32;
  return h;
}

ENetAddress Loopback(uint16_t port) {
  ENetAddress a{};
  enet_address_set_host(&a, "127.0.0.1");
  a.port = port;
  return a;
}

int Flood(uint16_t port, enet_uint32 ms) {
  const ENetAddress a = Loopback(port);
  for (enet_uint32 begin = enet_time_get(); enet_time_get() - begin < ms;) {
    ENetHost* h = Client(1, "127.0.0.2");
    if (!h) return 2;
    enet_host_connect(h, &a, 2, 0);
    enet_host_flush(h);
    enet_host_destroy(h);
    poll(nullptr, 0, 50);
  }
  return 0;
}

int Hog(uint16_t port, enet_uint32 ms) {
  ENetHost* h = Client(HostPeerSlots, "127.0.0.2");
  if (!h) return 2;
  const ENetAddress a = Loopback(port);
  for (size_t i = 0; i < HostPeerSlots; ++i) enet_host_connect(h, &a, 2, 0);
  unsigned connected = 0, reopened = 0;
  ENetEvent e;
  for (enet_uint32 begin = enet_time_get(); enet_time_get() - begin < ms;) {
    if (enet_host_service(h, &e, 100) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    if (e.type == ENET_EVENT_TYPE_DISCONNECT && enet_host_connect(h, &a, 2, 0)) ++reopened;
  }
  std::fprintf(stderr, "fake_peer: %u connections made, %u opened again\n", connected, reopened);
  enet_host_destroy(h);
  return 0;
}

void SendPongs(ENetPeer* peer) {
  for (uint32_t stamp : {1u, 2u, 3u}) {
    Packet p;
    p.Type = PacketType::Pong;
    p.Stamp = stamp;
    SendTo(peer, p);
  }
}

// A goodbye and the keys it overtook; the host's connection has just been welcomed.
void LeaveAhead(ENetHost* h, ENetPeer* peer) {
  constexpr uint32_t Final = 2 * Packet::MaxTicks, PressAt = 24;
  Packet bye;
  bye.Type = PacketType::Bye;
  bye.Reason = uint8_t(ByeReason::Left);
  bye.Tick = Final;
  for (uint32_t first = 0; first < Final; first += Packet::MaxTicks) {
    Packet keys;
    keys.Type = PacketType::Input;
    keys.Tick = first;
    keys.TickCount = Packet::MaxTicks;
    for (uint32_t t = first; t < first + Packet::MaxTicks; ++t)
      if (t == PressAt || t == PressAt + 2) keys.Ticks[t - first] = TickKeys{1, {KeyEvent{0x3B, false, t == PressAt}}};
    if (first > 0) {
      SendTo(peer, bye, Delivery::Reliable);
      enet_host_flush(h);
      // Long enough for the host to find the next tick's keys missing.
      ENetEvent e;
      for (const enet_uint32 sent = enet_time_get(); enet_time_get() - sent < 500;)
        if (enet_host_service(h, &e, 50) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
    SendTo(peer, keys, Delivery::Reliable);
  }
  enet_host_flush(h);
}

// Answers the host's pings after a Hello; true once welcomed.
bool TakeHandshake(ENetPeer* peer, const Packet& p) {
  if (p.Type == PacketType::Ping) {
    Packet pong = p;
    pong.Type = PacketType::Pong;
    SendTo(peer, pong);
  }
  return p.Type == PacketType::Welcome;
}

void SayHello(ENetPeer* peer) {
  Packet hello;
  hello.Type = PacketType::Hello;
  SetVersion(hello, NetVersion);
  SendTo(peer, hello);
}

enum class Act : uint8_t { Silent, Pongs, Leave };

// 0 once the host has let go of this machine.
int StayUntilDropped(uint16_t port, enet_uint32 ms, Act act) {
  ENetHost* h = Client();
  const ENetAddress a = Loopback(port);
  ENetPeer* peer = h ? enet_host_connect(h, &a, 2, 0) : nullptr;
  if (!peer) return 2;
  bool connected = false;
  ENetEvent e;
  for (enet_uint32 begin = enet_time_get(); enet_time_get() - begin < ms;) {
    if (enet_host_service(h, &e, 100) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT) {
      connected = true;
      std::fprintf(stderr, "fake_peer: connected\n");
      if (act == Act::Pongs) SendPongs(peer);
    }
    if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      Packet p;
      // The host speaks first; the Hello answers it.
      const bool read = ReadEventPacket(e, p) && act == Act::Leave;
      if (read && p.Type == PacketType::Hello) SayHello(peer);
      if (read && TakeHandshake(peer, p)) LeaveAhead(h, peer);
    }
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
      std::fprintf(stderr, "fake_peer: dropped after %u ms\n", unsigned(enet_time_get() - begin));
      enet_host_destroy(h);
      return connected ? 0 : 3;
    }
  }
  std::fprintf(stderr, "fake_peer: still in\n");
  enet_host_destroy(h);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || enet_initialize() != 0) {
    std::fprintf(stderr, "usage: fake_peer flood|hog|silent|nohello|leave PORT SECONDS\n");
    return 2;
  }
  const uint16_t port = uint16_t(std::atoi(argv[2]));
  const enet_uint32 ms = enet_uint32(std::atoi(argv[3])) * 1000;
  int status = 2;
  if (std::strcmp(argv[1], "flood") == 0) status = Flood(port, ms);
  if (std::strcmp(argv[1], "hog") == 0) status = Hog(port, ms);
  if (std::strcmp(argv[1], "silent") == 0) status = StayUntilDropped(port, ms, Act::Silent);
  if (std::strcmp(argv[1], "nohello") == 0) status = StayUntilDropped(port, ms, Act::Pongs);
  if (std::strcmp(argv[1], "leave") == 0) status = StayUntilDropped(port, ms, Act::Leave);
  enet_deinitialize();
  return status;
}
