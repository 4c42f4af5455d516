#include "netplay/handshake.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "netplay/candidate.h"
#include "session/options.h"

namespace {

// The joiner's own bounds, beyond ENet's: the host gives up on it well before.
constexpr enet_uint32 ConnectMs = 40000, WelcomeMs = 2 * Candidate::LimitMs;
constexpr enet_uint32 LongestServiceMs = 100;
constexpr int ErrorsInARow = 20;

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
  enet_peer_disconnect_later(peer, 0);
}

// A failing socket is waited out a little each time rather than asked again at once.
bool NetworkFailing(int& errors, std::string& error) {
  if (++errors < ErrorsInARow) {
    std::this_thread::sleep_for(std::chrono::milliseconds(LongestServiceMs));
    return false;
  }
  error = "the network stopped working";
  return true;
}

struct Waiting {
  NetLink& Link;
  const StartSettings& Start;
  const char* Version;
  Candidate Slots[HostPeerSlots];
  // A way opened beforehand (through a meeting server) names the one peer that
  // is a candidate; the server's own connection on the same host is none.
  const ENetPeer* Only = nullptr;
  char Names[HostPeerSlots][MaxPlayerNameBytes + 1] = {};  // what each candidate's answers said
};

bool IsCandidate(const Waiting& w, size_t i) { return !w.Only || &w.Link.Host->peers[i] == w.Only; }

size_t SlotOf(const Waiting& w, const ENetPeer* peer) { return size_t(peer - w.Link.Host->peers); }

void Drop(Waiting& w, size_t i, const char* why) {
  ENetPeer* peer = &w.Link.Host->peers[i];
  if (w.Slots[i].Now != Candidate::Stage::Connecting)
    std::fprintf(stderr, "dredmole: turned away %s: %s\n", AddressText(peer->address).c_str(), why);
  enet_peer_disconnect_now(peer, 0);
  w.Slots[i] = Candidate{};
}

// The host speaks first, once ENet has the connection on both sides: what the
// joiner sends before then the host's ENet would throw away.
void SayHello(ENetPeer* peer, const char* version) {
  Packet hello = Simple(PacketType::Hello);
  SetVersion(hello, version);
  SendTo(peer, hello);
}

void Connect(Waiting& w, size_t i, uint32_t now) {
  Connected(w.Slots[i], now);
  SayHello(&w.Link.Host->peers[i], w.Version);
}

void SendPing(Waiting& w, size_t i, uint32_t now) {
  Packet p = Simple(PacketType::Ping);
  p.Stamp = now;
  SendTo(&w.Link.Host->peers[i], p);
  Pinged(w.Slots[i], now);
}

void Welcome(Waiting& w, size_t i, Agreement& out) {
  ENetPeer* peer = &w.Link.Host->peers[i];
  out.Start = w.Start;
  out.RoundTripMs = MiddleRoundTrip(w.Slots[i]);
  out.Delay = DelayForRoundTrip(out.RoundTripMs);
  Packet welcome = Simple(PacketType::Welcome);
  SetVersion(welcome, w.Version);
  welcome.Start = w.Start;
  welcome.Delay = out.Delay;
  welcome.Rounds = out.Rounds;
  out.Names[1] = w.Names[i];
  SetName(welcome, 0, out.Names[0]);
  SetName(welcome, 1, out.Names[1]);
  SendTo(peer, welcome);
  SetPeerTimeout(peer);
  // Whoever else was trying to join is told that this host is taken.
  for (size_t j = 0; j < w.Link.Host->peerCount; ++j)
    if (j != i && IsCandidate(w, j) && w.Slots[j].Now != Candidate::Stage::Free)
      Refuse(&w.Link.Host->peers[j], RefuseReason::Busy, w.Version);
  enet_host_flush(w.Link.Host);
  w.Link.Peer = peer;
}

// Every occupied slot is a candidate, with a time limit once ENet reports the connection.
enet_uint32 Sweep(Waiting& w, uint32_t now) {
  enet_uint32 wait = LongestServiceMs;
  for (size_t i = 0; i < w.Link.Host->peerCount; ++i) {
    if (!IsCandidate(w, i)) continue;
    Candidate& c = w.Slots[i];
    if (w.Link.Host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) {
      c = Candidate{};
      continue;
    }
    if (c.Now == Candidate::Stage::Free) Contact(c, now);
    const Verdict v = TimeHandshake(c, now);
    if (v == Verdict::Drop) Drop(w, i, "it did not finish the handshake in time");
    if (v == Verdict::Ping) SendPing(w, i, now);
    if (c.Now != Candidate::Stage::Free) wait = std::min(wait, enet_uint32(std::max(1u, HandshakeWaitMs(c, now))));
  }
  return wait;
}

// True once a candidate has been welcomed.
bool TakeReceived(Waiting& w, ENetEvent& e, uint32_t now, Agreement& out) {
  const size_t i = SlotOf(w, e.peer);
  Packet p;
  const bool wellFormed = ReadEventPacket(e, p);
  if (!IsCandidate(w, i)) return false;
  if (wellFormed && p.Type == PacketType::Pong) std::memcpy(w.Names[i], p.Names[0], sizeof w.Names[i]);
  switch (TakeHandshake(w.Slots[i], p, wellFormed, w.Version, now)) {
    case Verdict::Wait: return false;
    case Verdict::Ping: SendPing(w, i, now); return false;
    case Verdict::RefuseVersion:
      std::fprintf(stderr, "dredmole: refused a player: %s\n", VersionsText(p.Version, w.Version).c_str());
      Refuse(e.peer, RefuseReason::Version, w.Version);
      return false;
    case Verdict::Drop: Drop(w, i, "it did not follow the handshake"); return false;
    case Verdict::Welcome: Welcome(w, i, out); return true;
  }
  return false;
}

}  // namespace

uint8_t DelayForRoundTrip(uint32_t ms) {
  const uint64_t tickMs = (PitUnitsPerTick * 1000 + PitHz - 1) / PitHz;  // 55
  return uint8_t(std::clamp<uint64_t>((ms + tickMs - 1) / tickMs, 1, MaxDelay));
}

Handshake AwaitPeer(NetLink& link, const StartSettings& start, const char* version, uint32_t giveUpMs,
                    const std::function<bool()>& stillWaiting, Agreement& out, std::string& error) {
  auto w = std::make_unique<Waiting>(Waiting{link, start, version, {}});
  // A way opened beforehand (through a meeting server) brings its peer along, connected.
  if (link.Peer) {
    w->Only = link.Peer;
    Connect(*w, SlotOf(*w, link.Peer), enet_time_get());
  }
  const enet_uint32 began = enet_time_get();
  int errors = 0;
  ENetEvent e;
  for (;;) {
    const enet_uint32 now = enet_time_get();
    if (giveUpMs != 0 && now - began > giveUpMs) {
      error = "no other player came";
      return Handshake::Failed;
    }
    if (stillWaiting && !stillWaiting()) {
      error = "stopped waiting for the other player";
      return Handshake::Failed;
    }
    const int got = enet_host_service(link.Host, &e, Sweep(*w, now));
    if (got < 0 && NetworkFailing(errors, error)) return Handshake::Failed;
    if (got <= 0) continue;
    errors = 0;
    const size_t i = SlotOf(*w, e.peer);
    if (e.type == ENET_EVENT_TYPE_CONNECT && IsCandidate(*w, i)) Connect(*w, i, enet_time_get());
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) w->Slots[i] = Candidate{};
    if (e.type == ENET_EVENT_TYPE_RECEIVE && TakeReceived(*w, e, enet_time_get(), out)) {
      std::fprintf(stderr, "dredmole: playing BLUE against %s; round trip %u ms, input delay %u tick%s\n",
                   AddressText(link.Peer->address).c_str(), unsigned(out.RoundTripMs), unsigned(out.Delay),
                   out.Delay == 1 ? "" : "s");
      return Handshake::Agreed;
    }
  }
}

namespace {

// The joiner's side: connected, then hearing the host's Hello and saying its
// own, then answering pings, then welcomed, in that order.
struct Joining {
  bool Connected = false, Heard = false;
  int Answered = 0;
  enet_uint32 HelloAt = 0;
};

Handshake TakeFromHost(NetLink& link, Joining& j, const Packet& p, const char* version, Agreement& out,
                       std::string& error) {
  if (p.Type == PacketType::Refuse) {
    error = p.Reason == uint8_t(RefuseReason::Version) ? "refused: " + VersionsText(p.Version, version)
                                                       : std::string("refused: the host is already playing");
    return Handshake::Refused;
  } else if (!j.Heard) {
    // The host has the connection: now the Hello reaches it.
    if (p.Type != PacketType::Hello) return Handshake::Failed;
    j.Heard = true;
    j.HelloAt = enet_time_get();
    SayHello(link.Peer, version);
  } else if (p.Type == PacketType::Ping) {
    // The first ping answers the hello: one round trip, as this side sees it.
    if (out.RoundTripMs == 0) out.RoundTripMs = std::max<uint32_t>(1, enet_time_get() - j.HelloAt);
    Packet pong = p;
    pong.Type = PacketType::Pong;
    SetName(pong, 0, out.Names[1]);
    SendTo(link.Peer, pong);
    ++j.Answered;
  } else if (p.Type == PacketType::Welcome && j.Answered > 0) {
    if (std::strcmp(p.Version, version) != 0) {
      error = "refused: " + VersionsText(p.Version, version);
      return Handshake::Refused;
    }
    out.Start = p.Start;
    out.Delay = p.Delay;
    out.Rounds = p.Rounds;
    out.Names[0] = p.Names[0];
    SetPeerTimeout(link.Peer);
    std::fprintf(stderr, "dredmole: playing GREEN against %s; input delay %u tick%s\n",
                 AddressText(link.Peer->address).c_str(), unsigned(out.Delay), out.Delay == 1 ? "" : "s");
    return Handshake::Agreed;
  }
  return Handshake::Failed;  // nothing decided yet
}

}  // namespace

Handshake JoinHost(NetLink& link, const char* version, Agreement& out, std::string& error) {
  ENetEvent e;
  Joining j;
  enet_uint32 since = enet_time_get();
  int errors = 0;
  // A way opened beforehand (through a meeting server) is connected already.
  j.Connected = link.Peer->state == ENET_PEER_STATE_CONNECTED;
  // ENet itself decides when a connection attempt has failed, and how long the
  // host's side takes over it; these bounds only back it up.
  while (enet_time_get() - since < (j.Heard ? WelcomeMs : ConnectMs)) {
    const int got = enet_host_service(link.Host, &e, LongestServiceMs);
    if (got < 0 && NetworkFailing(errors, error)) return Handshake::Failed;
    if (got <= 0) continue;
    errors = 0;
    if (e.type == ENET_EVENT_TYPE_CONNECT && e.peer == link.Peer) {
      j.Connected = true;
      AwaitTheirConnection(link.Peer);
    } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
      error = j.Connected ? "the host closed the connection" : "nobody answers at that address";
      link.Peer = nullptr;
      return Handshake::Failed;
    } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
      Packet p;
      if (!ReadEventPacket(e, p) || e.peer != link.Peer || !j.Connected) continue;
      const bool heard = j.Heard;
      const Handshake h = TakeFromHost(link, j, p, version, out, error);
      if (h != Handshake::Failed) return h;
      if (j.Heard && !heard) since = enet_time_get();
    }
  }
  error = j.Connected ? "the host did not answer" : "nobody answers at that address";
  return Handshake::Failed;
}
