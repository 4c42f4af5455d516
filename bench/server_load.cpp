// How many relayed rooms one meeting server core carries at full rate: the
// server runs in a child process on loopback; this process plays every room
// (two relayed players and a spectator each) at 18.2 ticks a second and
// measures the server's CPU time, its memory per room and the delay a
// datagram takes through it.
//
//   dredmole_server_load [ROOMS (1..1300, default 1000)] [SECONDS (1..60, default 10)] [PORT]
//   dredmole_server_load flood [ROOMS (1..300, default 128)] [SECONDS] [PORT] [free]
// The second floods the server with key streams from both seats of every
// room, as fast as ENet takes them, and reports the server's memory: with the
// shipped limits, or (`free`) with no limit on a seat's pace, so that only
// the budget for all streams holds.
#include <enet/enet.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "server/meet_server.h"

namespace {

constexpr double TickUs = 1e6 * 65536.0 / 1193182.0;  // 18.2 ticks a second
// Connections are numbered three to a room and 300 divides by three, so a room never straddles two
// hosts: rooms 0 to 99 share host 0.
constexpr size_t PeersPerHost = 300;

// Written from a signal handler, hence the type. The handler is installed after the fork, so only
// the server child ever sets it.
volatile std::sig_atomic_t Stop = 0;
void OnTerm(int) { Stop = 1; }
bool Stopped() { return Stop != 0; }

// The clock is monotonic, and the same process writes and reads the stamps in the datagrams, so
// their difference is a true delay.
uint64_t NowUs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

long PageKb() { return sysconf(_SC_PAGESIZE) / 1024; }

// The second field of statm is the resident size in pages. An unreadable file leaves it at 0.
long RssKb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/statm");
  long size = 0, rss = 0;
  f >> size >> rss;
  return rss * PageKb();
}

// User and system time are fields 14 and 15 of stat, after 13 skipped words, which holds as long
// as the command name has no space. Both count in clock ticks, so short spans measure coarsely.
double CpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string skip;
  for (int i = 0; i < 13; ++i) f >> skip;
  unsigned long user = 0, system = 0;
  f >> user >> system;
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

struct Client {
  ENetPeer* Peer = nullptr;
  bool Up = false;
};

struct Room {
  Client Seat[2], Watcher;
  char Code[meet::CodeLength + 1] = {};
  // Heard moves a room to 1, 3 and 5 when the server answers; Advance moves it to 2 and 4 when it
  // sends the next request.
  int Stage = 0;  // 0 opening, 1 opened, 2 joining, 3 relayed, 4 watching, 5 playing
  uint64_t NextTickUs = 0;
  uint32_t Tick = 0;
};

struct Load {
  std::vector<ENetHost*> Hosts;
  std::vector<Room> Rooms;
  ENetAddress Server{};
  std::vector<uint32_t> DelaysUs;
  uint64_t Relayed = 0, Sent = 0, StreamBytes = 0;
  // Gates the delays and the three counters above, so that opening the rooms and settling stay out
  // of the results.
  bool Measuring = false;
};

// The packet copies the bytes, so the message may point at a caller's local array. ENet owns the
// packet once it is queued; if queueing fails, it must be destroyed here.
void Say(ENetPeer* peer, const meet::Message& m) {
  uint8_t bytes[meet::MaxMessageBytes];
  const size_t n = meet::WriteMessage(m, bytes);
  ENetPacket* p = enet_packet_create(bytes, n, ENET_PACKET_FLAG_RELIABLE);
  if (p && enet_peer_send(peer, meet::ChannelMeet, p) != 0) enet_packet_destroy(p);
}

ENetPeer* Connect(Load& load, size_t index) {
  ENetPeer* p = enet_host_connect(load.Hosts[index / PeersPerHost], &load.Server, meet::Channels, 0);
  p->data = nullptr;
  return p;
}

// What a room's players say at one tick: the keys datagram, now and then a
// reliable one, and every other tick their final ticks to the server.
void PlayTick(Load& load, Room& r) {
  for (int seat = 0; seat < 2; ++seat) {
    uint8_t datagram[24] = {'D', 'M', 6};
    const uint64_t stamp = NowUs();
    // The send time sits at offset 4, where TakeEvent reads it back. That function also tells
    // these datagrams by their 24 bytes, so the size must match in both places.
    std::memcpy(datagram + 4, &stamp, sizeof stamp);
    ENetPacket* p = enet_packet_create(datagram, sizeof datagram, ENET_PACKET_FLAG_UNSEQUENCED);
    if (p && enet_peer_send(r.Seat[seat].Peer, meet::ChannelKeys, p) != 0) enet_packet_destroy(p);
    if (r.Tick % 8 == 0) {
      ENetPacket* h = enet_packet_create(datagram, 16, ENET_PACKET_FLAG_RELIABLE);
      if (h && enet_peer_send(r.Seat[seat].Peer, meet::ChannelReliable, h) != 0) enet_packet_destroy(h);
    }
    // Each message covers this tick and the one before: at tick 1 it starts from tick 0, at tick 3
    // from tick 2.
    if (r.Tick % 2 == 1) {
      const uint8_t ticks[] = {0, 1, 0x48, 2};
      meet::Message m;
      m.Kind = meet::Type::Keys;
      m.Tick = r.Tick - 1;
      m.TickCount = 2;
      m.Bytes = ticks;
      m.Size = sizeof ticks;
      Say(r.Seat[seat].Peer, m);
    }
    if (load.Measuring) ++load.Sent;
  }
  ++r.Tick;
}

// Each step of a room once what it needs has come: a message is only sent on a connected peer.
void Advance(Room& r) {
  // The room code and the second seat's connection can come in either order. TakeEvent calls this
  // after both kinds of event, so the later one sends the join, and the new stage keeps it from
  // being sent twice.
  if (r.Stage == 1 && r.Code[0] && r.Seat[1].Up) {
    meet::Message join;
    join.Kind = meet::Type::Join;
    std::memcpy(join.Code, r.Code, sizeof join.Code);
    Say(r.Seat[1].Peer, join);
    r.Stage = 2;
  } else if (r.Stage == 3 && r.Watcher.Up) {
    const uint8_t start[] = {1, 2, 3, 4};
    meet::Message s;
    s.Kind = meet::Type::Start;
    s.Bytes = start;
    s.Size = sizeof start;
    Say(r.Seat[0].Peer, s);
    meet::Message watch;
    watch.Kind = meet::Type::Watch;
    std::memcpy(watch.Code, r.Code, sizeof watch.Code);
    Say(r.Watcher.Peer, watch);
    r.Stage = 4;
  }
}

// Answers count only from the seat that drives that step. The joiner answers Paired with a path of
// Flag 0, and the room counts as relayed once the opener hears PathIs.
void Heard(Room& r, const meet::Message& m, ENetPeer* from) {
  if (m.Kind == meet::Type::Opened && from == r.Seat[0].Peer) {
    std::memcpy(r.Code, m.Code, sizeof r.Code);
    r.Stage = 1;
  } else if (m.Kind == meet::Type::Paired && from == r.Seat[1].Peer) {
    meet::Message path;
    path.Kind = meet::Type::Path;
    path.Flag = 0;
    Say(r.Seat[1].Peer, path);
  } else if (m.Kind == meet::Type::PathIs && from == r.Seat[0].Peer) {
    r.Stage = 3;
  } else if (m.Kind == meet::Type::Watching && r.Stage == 4) {
    r.Stage = 5;
    // Ticks are due from now on. Left at 0, the catch-up loop in Play would send a tick for all
    // the time since the clock's start.
    r.NextTickUs = NowUs();
  }
}

void TakeEvent(Load& load, ENetEvent& e) {
  // The peer's data is the room's index stored as a pointer, not an address, so room 0 is a null
  // pointer here.
  Room& r = load.Rooms[reinterpret_cast<uintptr_t>(e.peer->data)];
  if (e.type == ENET_EVENT_TYPE_CONNECT) {
    for (Client* c : {&r.Seat[0], &r.Seat[1], &r.Watcher})
      if (c->Peer == e.peer) c->Up = true;
    if (e.peer == r.Seat[0].Peer) {
      meet::Message open;
      open.Kind = meet::Type::Open;
      Say(e.peer, open);
    }
    Advance(r);
    return;
  }
  if (e.type != ENET_EVENT_TYPE_RECEIVE) return;
  if (e.channelID == meet::ChannelKeys && load.Measuring && e.packet->dataLength == 24) {
    uint64_t stamp = 0;
    std::memcpy(&stamp, e.packet->data + 4, sizeof stamp);
    // The cap bounds memory: 1300 rooms deliver about 47,000 datagrams a second and fill it in
    // some 42 seconds. Later ones still count as relayed but no longer shape the percentiles.
    if (load.DelaysUs.size() < 2000000) load.DelaysUs.push_back(uint32_t(NowUs() - stamp));
    ++load.Relayed;
  }
  if (e.channelID == meet::ChannelMeet) {
    meet::Message m;
    if (meet::ReadMessage(e.packet->data, e.packet->dataLength, m)) {
      if (m.Kind == meet::Type::Stream && load.Measuring) load.StreamBytes += m.Size;
      Heard(r, m, e.peer);
      Advance(r);
    }
  }
  enet_packet_destroy(e.packet);
}

// Waits for the sockets (never longer than `untilUs`), then takes everything that came.
void Serve(Load& load, uint64_t untilUs) {
  std::vector<pollfd> fds;
  for (ENetHost* h : load.Hosts) fds.push_back(pollfd{int(h->socket), POLLIN, 0});
  const uint64_t now = NowUs();
  // Rounded up to whole milliseconds: 300 us left gives 1, where rounding down would give 0 and
  // spin.
  const int ms = untilUs > now ? int((untilUs - now + 999) / 1000) : 0;
  // At most 10 ms, because ENet resends and pings only when its hosts are serviced, even if
  // nothing arrives.
  poll(fds.data(), fds.size(), std::min(ms, 10));
  for (ENetHost* h : load.Hosts) {
    ENetEvent e;
    while (enet_host_service(h, &e, 0) > 0) TakeEvent(load, e);
  }
}

// Drives rooms at every stage: those playing send their due ticks, and Serve moves the others
// along. Returns how many were playing in the last pass, or 0 if the time had already passed.
uint64_t Play(Load& load, uint64_t untilUs) {
  uint64_t ready = 0;
  while (NowUs() < untilUs) {
    uint64_t next = untilUs;
    ready = 0;
    for (Room& r : load.Rooms) {
      if (r.Stage != 5) continue;
      ++ready;
      // Deadlines advance by a fixed step, not from the present, so a late pass sends the missed
      // ticks at once and the average rate holds.
      while (r.NextTickUs <= NowUs()) {
        PlayTick(load, r);
        r.NextTickUs += uint64_t(TickUs);
      }
      next = std::min(next, r.NextTickUs);
    }
    // Sends what was just queued before Serve sleeps in poll; otherwise that wait would count as
    // delay through the server.
    for (ENetHost* h : load.Hosts) enet_host_flush(h);
    Serve(load, next);
  }
  return ready;
}

// Reorders the samples but keeps them all, so it can be called again with another share. Five
// samples at 0.5 give index 2, the middle one.
uint32_t Percentile(std::vector<uint32_t>& v, double q) {
  if (v.empty()) return 0;
  const size_t i = std::min(v.size() - 1, size_t(q * double(v.size())));
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(i), v.end());
  return v[i];
}

// The parent gets the child's id at once; the child never returns. Call it before enet_initialize,
// so that the child does not inherit an ENet already set up.
pid_t StartServer(uint16_t port, size_t rooms, bool freePace = false) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::signal(SIGTERM, OnTerm);
  meet::ServerSetup setup;
  setup.Port = port;
  setup.Quiet = true;
  setup.Limit.Connections = uint32_t(rooms * 3 + 16);
  setup.Limit.Rooms = uint32_t(rooms + 8);
  // Every player here comes from 127.0.0.1, all at once.
  setup.Limit.PerAddress = setup.Limit.RoomsPerAddress = setup.Limit.Handshakes = setup.Limit.Connections;
  if (freePace) setup.Limit.StreamBytesPerSecond = 1u << 30;
  std::string error;
  const int status = meet::RunServer(setup, Stopped, error);
  if (status != 0) std::fprintf(stderr, "server: %s\n", error.c_str());
  // Leaves without the exit handlers and stdio buffers copied from the parent.
  _exit(status);
}

// Every room opened, joined, relayed and watched from this process (at most 20 s).
void OpenRooms(Load& load, size_t rooms, uint16_t port) {
  enet_address_set_host(&load.Server, "127.0.0.1");
  load.Server.port = port;
  // One host for every 300 connections begun: 100 rooms need one, 101 rooms need two.
  for (size_t i = 0; i < rooms * 3; i += PeersPerHost)
    load.Hosts.push_back(enet_host_create(nullptr, PeersPerHost, meet::Channels, 0, 0));
  load.Rooms.resize(rooms);
  for (size_t i = 0; i < rooms; ++i) {
    Room& r = load.Rooms[i];
    ENetPeer** peers[3] = {&r.Seat[0].Peer, &r.Seat[1].Peer, &r.Watcher.Peer};
    for (int k = 0; k < 3; ++k) {
      *peers[k] = Connect(load, i * 3 + size_t(k));
      (*peers[k])->data = reinterpret_cast<void*>(uintptr_t(i));
    }
  }
  const uint64_t setupEnds = NowUs() + 20000000;
  // Plays in slices of 100 ms, to stop soon after the last room starts. When time runs out the run
  // goes on with the rooms that did.
  while (NowUs() < setupEnds && Play(load, NowUs() + 100000) < rooms) {
  }
}

// Both seats of each room send key streams as fast as ENet takes them (32 KiB in flight a
// seat), and as fast as the server reads a connection's messages (a message every 2 ms).
int Flood(size_t rooms, int seconds, uint16_t port, bool freePace) {
  const pid_t server = StartServer(port, rooms, freePace);
  if (enet_initialize() != 0) return 1;
  usleep(300000);
  const long idleKb = RssKb(server);
  Load load;
  OpenRooms(load, rooms, port);
  uint8_t ticks[meet::MaxMessageBytes];
  size_t size = 0;
  // A tick takes 33 bytes here, a 16 and sixteen pairs, so a message carries 1386, which must fit
  // in MaxMessageBytes.
  constexpr uint16_t PerMessage = 42;
  for (int t = 0; t < PerMessage; ++t) {
    ticks[size++] = 16;
    for (uint8_t k = 1; k <= 16; ++k) ticks[size++] = k, ticks[size++] = 2;
  }
  std::vector<uint32_t> next(rooms * 2, 0);
  std::vector<uint64_t> last(rooms * 2, 0);
  uint64_t sent = 0;
  const uint64_t ends = NowUs() + uint64_t(seconds) * 1000000;
  while (NowUs() < ends) {
    for (size_t i = 0; i < rooms * 2; ++i) {
      ENetPeer* peer = load.Rooms[i / 2].Seat[i % 2].Peer;
      // One message in 2 ms is at most 500 a second, or about 693,000 bytes a seat. A seat with
      // too much unacknowledged data waits for Serve to take in the acknowledgements.
      if (peer->reliableDataInTransit > 32 * 1024 || NowUs() - last[i] < 2000) continue;
      last[i] = NowUs();
      meet::Message m;
      m.Kind = meet::Type::Keys;
      m.Tick = next[i];
      m.TickCount = PerMessage;
      m.Bytes = ticks;
      m.Size = size;
      Say(peer, m);
      next[i] += PerMessage;
      sent += size;
    }
    for (ENetHost* h : load.Hosts) enet_host_flush(h);
    Serve(load, NowUs() + 1000);
  }
  // Read while the server still runs, since its memory is gone once it exits.
  const long floodKb = RssKb(server);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (ENetHost* h : load.Hosts) enet_host_destroy(h);
  enet_deinitialize();
  // Default limits, read only for the report. StartServer leaves the stream budget alone, so the
  // figure also holds with `free`.
  const meet::Limits shipped;
  std::printf("stream flood (%s): %zu rooms, both seats, %.0f MiB of well-formed ticks sent in %d s\n",
              freePace ? "no limit on a seat's pace" : "shipped limits", rooms, double(sent) / 1048576.0, seconds);
  std::printf("server memory: %ld KiB idle, %ld KiB after the flood (+%.1f MiB; the streams' budget is %zu MiB)\n",
              idleKb, floodKb, double(floodKb - idleKb) / 1024.0, shipped.StreamBudget >> 20);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "flood") == 0)
    return Flood(std::clamp<long>(argc > 2 ? std::atol(argv[2]) : 128, 1, 300),
                 std::clamp(argc > 3 ? std::atoi(argv[3]) : 10, 1, 60), uint16_t(argc > 4 ? std::atoi(argv[4]) : 28391),
                 argc > 5 && std::strcmp(argv[5], "free") == 0);
  const size_t rooms = std::clamp<long>(argc > 1 ? std::atol(argv[1]) : 1000, 1, 1300);
  const int seconds = std::clamp(argc > 2 ? std::atoi(argv[2]) : 10, 1, 60);
  const uint16_t port = uint16_t(argc > 3 ? std::atoi(argv[3]) : 28390);
  const pid_t server = StartServer(port, rooms);
  if (enet_initialize() != 0) return 1;
  usleep(300000);
  const long idleKb = RssKb(server);

  Load load;
  OpenRooms(load, rooms, port);
  // A second to settle.
  Play(load, NowUs() + 1000000);
  const long busyKb = RssKb(server);
  const double cpu0 = CpuSeconds(server);
  const uint64_t t0 = NowUs();
  load.Measuring = true;
  const uint64_t ready = Play(load, t0 + uint64_t(seconds) * 1000000);
  load.Measuring = false;
  // The time that really passed, as Play can overrun its end a little; the rates and the CPU share
  // divide by it.
  const double wall = double(NowUs() - t0) / 1e6;
  const double cpu = CpuSeconds(server) - cpu0;
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (ENetHost* h : load.Hosts) enet_host_destroy(h);
  enet_deinitialize();

  // Two datagrams a tick for each playing room: 1000 rooms over 10 s make about 364,130.
  const double expected = double(ready) * 2 * wall * 1e6 / TickUs;
  int stages[6] = {};
  for (const Room& r : load.Rooms) ++stages[r.Stage];
  if (ready < rooms)
    std::printf("rooms that never started: %d opening, %d opened, %d joining, %d relaying, %d watching\n", stages[0],
                stages[1], stages[2], stages[3], stages[4]);
  std::printf("rooms playing: %llu of %zu (two relayed players and a spectator each), %.1f s measured\n",
              (unsigned long long)ready, rooms, wall);
  // Datagrams under way when measuring starts or stops are counted on one side only, so the share
  // can be slightly off.
  std::printf("keys datagrams: %.0f/s sent (full rate %.0f/s), %.1f%% relayed back out\n", double(load.Sent) / wall,
              expected / wall, load.Sent ? 100.0 * double(load.Relayed) / double(load.Sent) : 0.0);
  std::printf("server CPU: %.1f%% of one core\n", 100.0 * cpu / wall);
  std::printf("server memory: %ld KiB idle, %ld KiB with the rooms: %.1f KiB a room\n", idleKb, busyKb,
              double(busyKb - idleKb) / double(std::max<uint64_t>(ready, 1)));
  std::printf("one way through the server: median %u us, 99th percentile %u us\n", Percentile(load.DelaysUs, 0.5),
              Percentile(load.DelaysUs, 0.99));
  std::printf("spectators' key streams: %.0f bytes/s\n", double(load.StreamBytes) / wall);
  // Success means only that every room was playing at the end; the CPU, memory and delay figures
  // are reported, not judged.
  return ready == rooms ? 0 : 1;
}
