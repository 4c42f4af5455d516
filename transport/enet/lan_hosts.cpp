// Games on this network over ENet's sockets: see netplay/lan_hosts.h.
#include "netplay/lan_hosts.h"

#include <enet/enet.h>

#include <algorithm>

#include "netplay/net_link.h"
#include "session/options.h"
#include "transport/enet/lan_broadcast.h"
#include "transport/enet/socket_hops.h"

namespace {

ENetSocket SocketOf(uint64_t s) { return ENetSocket(s); }

// Records the socket and sets the open flag, or words the error from what the socket was for. On
// failure the flag is left alone and the caller must undo enet_initialize.
bool Opened(ENetSocket s, uint64_t& into, bool& open, std::string& error, const char* what) {
  if (s == ENET_SOCKET_NULL) {
    error = std::string("cannot open a socket to ") + what;
    return false;
  }
  into = uint64_t(s);
  open = true;
  return true;
}

// Clearing the flag makes a second call do nothing, so the socket is not destroyed twice.
void Close(uint64_t& socket, bool& open) {
  if (open) enet_socket_destroy(SocketOf(socket));
  open = false;
}

// Sends the bytes StartAnnouncing prepared to each broadcast address. The list is fetched anew
// each time, so a network joined later is reached too. A failed send is ignored, and LastMs moves
// on regardless.
void Announce(LanAnnouncer& a) {
  ENetBuffer buffer;
  buffer.data = a.Bytes;
  buffer.dataLength = a.Size;
  for (const uint32_t to : SubnetBroadcasts()) {
    ENetAddress address{};
    address.host = to;
    address.port = DefaultNetPort;
    enet_socket_send(SocketOf(a.Socket), &address, &buffer, 1);
  }
  a.LastMs = enet_time_get();
}

// A game is known by address and port together, so two games on one machine stay apart. Hearing it
// again refreshes its details and LastMs but leaves FirstMs, which LanHosts sorts by.
void Keep(LanListener& l, uint32_t ip, const LanAnnouncement& what, uint32_t now) {
  for (LanListener::Heard& h : l.Hosts)
    if (h.Ip == ip && h.What.Port == what.Port) {
      h.What = what;
      h.LastMs = now;
      return;
    }
  // Full: the one heard least recently makes way, if it is gone.
  if (l.Hosts.size() >= LanListener::MostHosts) {
    auto oldest = std::min_element(l.Hosts.begin(), l.Hosts.end(),
                                   [](const auto& a, const auto& b) { return a.LastMs < b.LastMs; });
    // When even the oldest entry is still fresh, the newcomer is dropped, so a flood of new games
    // cannot push out live ones.
    if (now - oldest->LastMs <= LanForgetMs) return;
    l.Hosts.erase(oldest);
  }
  l.Hosts.push_back({ip, what, now, now});
}

}  // namespace

// Holds one ENet start and one socket while a.Open is set; each failure gives back both. The first
// announcement goes out at once rather than after LanAnnounceEveryMs.
bool StartAnnouncing(LanAnnouncer& a, const LanAnnouncement& what, std::string& error) {
  if (enet_initialize() != 0) {
    error = "cannot start the network library";
    return false;
  }
  const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (!Opened(s, a.Socket, a.Open, error, "announce this game")) return enet_deinitialize(), false;
  enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
  // One hop: an announcement never leaves the host's own network.
  if (enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1) != 0 || SetSocketHops(s, 1) < 0) {
    StopAnnouncing(a);
    error = "this system does not let the game broadcast on its network";
    return false;
  }
  a.Size = WriteAnnouncement(what, a.Bytes);
  Announce(a);
  return true;
}

// Meant to be called often. The unsigned difference stays right when the millisecond clock wraps
// past zero.
void AnnounceIfDue(LanAnnouncer& a) {
  if (a.Open && enet_time_get() - a.LastMs >= LanAnnounceEveryMs) Announce(a);
}

// The open flag guards enet_deinitialize too: a call without a successful start would otherwise
// take away a start that another user of ENet holds.
void StopAnnouncing(LanAnnouncer& a) {
  if (!a.Open) return;
  Close(a.Socket, a.Open);
  enet_deinitialize();
}

bool StartListening(LanListener& l, std::string& error) {
  if (enet_initialize() != 0) {
    error = "cannot start the network library";
    return false;
  }
  const ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (!Opened(s, l.Socket, l.Open, error, "hear games on this network")) return enet_deinitialize(), false;
  enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
  // Several listeners on one machine (two windows) each hear every broadcast.
  enet_socket_set_option(s, ENET_SOCKOPT_REUSEADDR, 1);
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = DefaultNetPort;
  if (enet_socket_bind(s, &address) != 0) {
    StopListening(l);
    error = "cannot listen on UDP port " + std::to_string(DefaultNetPort) + " (a game waiting on this machine holds it)";
    return false;
  }
  l.Hosts.reserve(LanListener::MostHosts);
  return true;
}

// Waits up to waitMs for the first datagram, then reads what is queued without waiting again,
// since the socket does not block.
void HearLan(LanListener& l, uint32_t waitMs) {
  if (!l.Open) return;
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
  if (enet_socket_wait(SocketOf(l.Socket), &condition, waitMs) != 0 || !(condition & ENET_SOCKET_WAIT_RECEIVE)) return;
  // The spare byte tells a datagram that is one too long from one of exactly the largest size.
  uint8_t bytes[MaxAnnouncementBytes + 1];
  // Bounded: a flood is read a batch at a time, between the caller's own work.
  for (int i = 0; i < 256; ++i) {
    ENetAddress from{};
    ENetBuffer buffer;
    buffer.data = bytes;
    buffer.dataLength = sizeof bytes;
    const int n = enet_socket_receive(SocketOf(l.Socket), &from, &buffer, 1);
    // 0 means the queue is empty and a negative number an error; both end this batch.
    if (n <= 0) return;
    LanAnnouncement what;
    if (ReadAnnouncement(bytes, size_t(n), what) && std::string_view(what.Program) == LanProgram)
      Keep(l, from.host, what, enet_time_get());
  }
}

// Sorts a copy by when each game was first heard, so the list does not jump about as announcements
// arrive.
std::vector<LanHost> LanHosts(const LanListener& l) {
  std::vector<LanHost> out;
  const uint32_t now = enet_time_get();
  std::vector<LanListener::Heard> heard = l.Hosts;
  std::stable_sort(heard.begin(), heard.end(), [](const auto& a, const auto& b) { return a.FirstMs < b.FirstMs; });
  for (const LanListener::Heard& h : heard) {
    // Stale games are only skipped here; they stay in Hosts until Keep needs the room, and one
    // heard again returns to its old place.
    if (now - h.LastMs > LanForgetMs) continue;
    ENetAddress a{};
    a.host = h.Ip;
    char text[64] = "?";
    enet_address_get_host_ip(&a, text, sizeof text);
    out.push_back({text, h.What.Port, h.What.Name, h.What.Version, now - h.LastMs});
  }
  return out;
}

void StopListening(LanListener& l) {
  if (!l.Open) return;
  Close(l.Socket, l.Open);
  enet_deinitialize();
}
