/*
 * Settles, before a networked session, that both machines run the same version and how many ticks
 * of input delay they share. The joining side says hello once connected; the host answers a
 * matching version with a ping, sends the next as each pong comes back, and after the third sends
 * a welcome with the start settings and the delay derived from the slowest round trip. The joining
 * side echoes pings until a welcome or a refusal arrives. Each side services ENet from its own
 * loop, and the result lands in the caller's Agreement.
 */
#include "host/net/handshake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Pings = 3;
constexpr enet_uint32 ConnectMs = 5000, WelcomeMs = 10000;

std::string VersionsText(const char* theirs, const char* ours) {
  return std::string("the other machine runs dredmole ") + theirs + ", this one " + ours +
         "; both must run the same version";
}

Packet Simple(PacketType type) {
  Packet p;
  p.Type = type;
  return p;
}

void Refuse(ENetPeer* peer, RefuseReason why, const char* version) {
  Packet p = Simple(PacketType::Refuse);
  p.Reason = uint8_t(why);
  SetVersion(p, version);
  SendTo(peer, p);
  // The later form lets the queued refusal go out before the connection closes.
  enet_peer_disconnect_later(peer, 0);
}

void Ping(ENetPeer* peer) {
  Packet p = Simple(PacketType::Ping);
  p.Stamp = enet_time_get();
  SendTo(peer, p);
}

// The host's side of one peer's handshake.
struct Candidate {
  ENetPeer* Peer = nullptr;
  int Pongs = 0;
  uint32_t RoundTripMs = 0;
};

// True once the candidate has been welcomed.
bool TakeFromCandidate(Candidate& c, const Packet& p, const StartSettings& start, const char* version,
                       Agreement& out) {
  if (p.Type == PacketType::Hello && c.Pongs == 0) {
    if (std::strcmp(p.Version, version) != 0) {
      std::fprintf(stderr, "dredmole: refused a player: %s\n", VersionsText(p.Version, version).c_str());
      Refuse(c.Peer, RefuseReason::Version, version);
      // Forgetting the refused peer frees the place, so the host goes on waiting for another
      // player.
      c = Candidate{};
      return false;
    }
    Ping(c.Peer);
  } else if (p.Type == PacketType::Pong && c.Pongs < Pings) {
    // The stamp comes back as this machine sent it, so the two clocks need not agree. The slowest
    // ping counts: 40, 90 and 60 ms give 90.
    c.RoundTripMs = std::max(c.RoundTripMs, enet_time_get() - p.Stamp);
    if (++c.Pongs < Pings) {
      Ping(c.Peer);
      return false;
    }
    out.Start = start;
    out.RoundTripMs = c.RoundTripMs;
    out.Delay = DelayForRoundTrip(c.RoundTripMs);
    Packet welcome = Simple(PacketType::Welcome);
    SetVersion(welcome, version);
    welcome.Start = start;
    welcome.Delay = out.Delay;
    SendTo(c.Peer, welcome);
    // The caller leaves its service loop after this, so the queued welcome is pushed out now.
    enet_host_flush(c.Peer->host);
    return true;
  }
  return false;
}

void SayHello(NetLink& link, const char* version) {
  SetPeerTimeout(link.Peer);
  Packet hello = Simple(PacketType::Hello);
  SetVersion(hello, version);
  SendTo(link.Peer, hello);
}

}  // namespace

uint8_t DelayForRoundTrip(uint32_t ms) {
  const uint64_t tickMs = (PitUnitsPerTick * 1000 + PitHz - 1) / PitHz;  // 55
  // Rounds up to whole ticks: 120 ms gives (120 + 54) / 55 = 3, while 0 ms gives 0 and is raised
  // to 1.
  return uint8_t(std::clamp<uint64_t>((ms + tickMs - 1) / tickMs, 1, MaxDelay));
}

Handshake AwaitPeer(NetLink& link, const StartSettings& start, const char* version, uint32_t giveUpMs,
                    Agreement& out, std::string& error) {
  Candidate c;
  // A way opened beforehand (through a meeting server) brings its peer along.
  if (link.Peer) {
    c.Peer = link.Peer;
    SetPeerTimeout(c.Peer);
  }
  const enet_uint32 began = enet_time_get();
  ENetEvent e;
  for (;;) {
    // Counted from the start of the wait, whoever comes and goes meanwhile; 0 waits without limit.
    if (giveUpMs != 0 && enet_time_get() - began > giveUpMs) {
      error = "no other player came";
      return Handshake::Failed;
    }
    if (enet_host_service(link.Host, &e, 100) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT) {
      if (c.Peer) {
        // A second caller is turned away even while the first is still being pinged.
        Refuse(e.peer, RefuseReason::Busy, version);
        continue;
      }
      c.Peer = e.peer;
      SetPeerTimeout(c.Peer);
    } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
      // A candidate that leaves early takes its pong count along; the next one starts from none.
      if (e.peer == c.Peer) c = Candidate{};
    } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      Packet p;
      // Only the candidate is listened to; anything malformed is dropped.
      if (!ReadEventPacket(e, p) || e.peer != c.Peer) continue;
      if (TakeFromCandidate(c, p, start, version, out)) {
        link.Peer = c.Peer;
        std::fprintf(stderr, "dredmole: playing BLUE against %s; round trip %u ms, input delay %u tick%s\n",
                     AddressText(link.Peer->address).c_str(), unsigned(out.RoundTripMs), unsigned(out.Delay),
                     out.Delay == 1 ? "" : "s");
        return Handshake::Agreed;
      }
    }
  }
}

Handshake JoinHost(NetLink& link, const char* version, Agreement& out, std::string& error) {
  ENetEvent e;
  // A way opened beforehand (through a meeting server) is connected already.
  bool connected = link.Peer->state == ENET_PEER_STATE_CONNECTED;
  enet_uint32 helloAt = enet_time_get();
  if (connected) SayHello(link, version);
  const enet_uint32 began = enet_time_get();
  // Both limits run from the same start: a connection made after 4 s leaves 6 s for the welcome,
  // not 10.
  while (enet_time_get() - began < (connected ? WelcomeMs : ConnectMs)) {
    if (enet_host_service(link.Host, &e, 100) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT && e.peer == link.Peer) {
      connected = true;
      helloAt = enet_time_get();
      SayHello(link, version);
    } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
      error = "the host closed the connection";
      // The peer is no longer usable once ENet reports the disconnect, so the link lets go of it.
      link.Peer = nullptr;
      return Handshake::Failed;
    } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      Packet p;
      if (!ReadEventPacket(e, p) || e.peer != link.Peer) continue;
      if (p.Type == PacketType::Ping) {
        // The first ping answers the hello: one round trip, as this side sees it.
        if (out.RoundTripMs == 0) out.RoundTripMs = std::max<uint32_t>(1, enet_time_get() - helloAt);
        // Only the type changes: the host's stamp must return untouched for its round trip to come
        // out right.
        p.Type = PacketType::Pong;
        SendTo(link.Peer, p);
      } else if (p.Type == PacketType::Refuse) {
        error = p.Reason == uint8_t(RefuseReason::Version) ? "refused: " + VersionsText(p.Version, version)
                                                           : std::string("refused: the host is already playing");
        return Handshake::Refused;
      } else if (p.Type == PacketType::Welcome) {
        if (std::strcmp(p.Version, version) != 0) {
          error = "refused: " + VersionsText(p.Version, version);
          return Handshake::Refused;
        }
        out.Start = p.Start;
        out.Delay = p.Delay;
        std::fprintf(stderr, "dredmole: playing GREEN against %s; input delay %u tick%s\n",
                     AddressText(link.Peer->address).c_str(), unsigned(out.Delay), out.Delay == 1 ? "" : "s");
        return Handshake::Agreed;
      }
    }
  }
  error = connected ? "the host did not answer" : "nobody answers at that address";
  return Handshake::Failed;
}
