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
constexpr uint32_t ConnectMs = 40000, WelcomeMs = 2 * Candidate::LimitMs;
constexpr uint32_t LongestServiceMs = 100;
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

void Refuse(Transport& net, PeerId peer, RefuseReason why, const char* version) {
  Packet p = Simple(PacketType::Refuse);
  p.Reason = uint8_t(why);
  SetVersion(p, version);
  SendTo(net, peer, p);
  net.Part(peer, Parting::Later);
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
  PeerId Only = NoPeer;
  char Names[HostPeerSlots][MaxPlayerNameBytes + 1] = {};  // what each candidate's answers said
};

bool IsCandidate(const Waiting& w, size_t i) { return w.Only == NoPeer || PeerId(i) == w.Only; }

void Drop(Waiting& w, size_t i, const char* why) {
  Transport& net = *w.Link.Net;
  if (w.Slots[i].Now != Candidate::Stage::Connecting)
    std::fprintf(stderr, "dredmole: turned away %s: %s\n", net.AddressOf(PeerId(i)).c_str(), why);
  net.Part(PeerId(i), Parting::Now);
  w.Slots[i] = Candidate{};
}

// The host speaks first, once ENet has the connection on both sides: what the
// joiner sends before then the host's ENet would throw away.
void SayHello(Transport& net, PeerId peer, const char* version) {
  Packet hello = Simple(PacketType::Hello);
  SetVersion(hello, version);
  SendTo(net, peer, hello);
}

void Connect(Waiting& w, size_t i, uint32_t now) {
  Connected(w.Slots[i], now);
  SayHello(*w.Link.Net, PeerId(i), w.Version);
}

void SendPing(Waiting& w, size_t i, uint32_t now) {
  Packet p = Simple(PacketType::Ping);
  p.Stamp = now;
  SendTo(*w.Link.Net, PeerId(i), p);
  Pinged(w.Slots[i], now);
}

void Welcome(Waiting& w, size_t i, Agreement& out) {
  Transport& net = *w.Link.Net;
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
  SendTo(net, PeerId(i), welcome);
  w.Link.Peer = PeerId(i);
  SetPeerTimeout(w.Link);
  // Whoever else was trying to join is told that this host is taken.
  for (size_t j = 0; j < net.PeerSlots(); ++j)
    if (j != i && IsCandidate(w, j) && w.Slots[j].Now != Candidate::Stage::Free)
      Refuse(net, PeerId(j), RefuseReason::Busy, w.Version);
  net.Flush();
}

// Every occupied slot is a candidate, with a time limit once ENet reports the connection.
uint32_t Sweep(Waiting& w, uint32_t now) {
  uint32_t wait = LongestServiceMs;
  for (size_t i = 0; i < w.Link.Net->PeerSlots(); ++i) {
    if (!IsCandidate(w, i)) continue;
    Candidate& c = w.Slots[i];
    if (!w.Link.Net->InUse(PeerId(i))) {
      c = Candidate{};
      continue;
    }
    if (c.Now == Candidate::Stage::Free) Contact(c, now);
    const Verdict v = TimeHandshake(c, now);
    if (v == Verdict::Drop) Drop(w, i, "it did not finish the handshake in time");
    if (v == Verdict::Ping) SendPing(w, i, now);
    if (c.Now != Candidate::Stage::Free) wait = std::min(wait, std::max(1u, HandshakeWaitMs(c, now)));
  }
  return wait;
}

// True once a candidate has been welcomed.
bool TakeReceived(Waiting& w, const TransportEvent& e, uint32_t now, Agreement& out) {
  const size_t i = size_t(e.Peer);
  Packet p;
  const bool wellFormed = ReadEventPacket(e, p);
  if (!IsCandidate(w, i)) return false;
  if (wellFormed && p.Type == PacketType::Pong) std::memcpy(w.Names[i], p.Names[0], sizeof w.Names[i]);
  switch (TakeHandshake(w.Slots[i], p, wellFormed, w.Version, now)) {
    case Verdict::Wait: return false;
    case Verdict::Ping: SendPing(w, i, now); return false;
    case Verdict::RefuseVersion:
      std::fprintf(stderr, "dredmole: refused a player: %s\n", VersionsText(p.Version, w.Version).c_str());
      Refuse(*w.Link.Net, e.Peer, RefuseReason::Version, w.Version);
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

Handshake WaitForJoiner(NetLink& link, const StartSettings& start, const char* version, uint32_t giveUpMs,
                    const std::function<bool()>& stillWaiting, Agreement& out, std::string& error) {
  auto w = std::make_unique<Waiting>(Waiting{link, start, version, {}});
  Transport& net = *link.Net;
  // A way opened beforehand (through a meeting server) brings its peer along, connected.
  if (link.Peer != NoPeer) {
    w->Only = link.Peer;
    Connect(*w, size_t(link.Peer), net.NowMs());
  }
  const uint32_t began = net.NowMs();
  int errors = 0;
  TransportEvent e;
  for (;;) {
    const uint32_t now = net.NowMs();
    if (giveUpMs != 0 && now - began > giveUpMs) {
      error = "no other player came";
      return Handshake::Failed;
    }
    if (stillWaiting && !stillWaiting()) {
      error = "stopped waiting for the other player";
      return Handshake::Failed;
    }
    const int got = net.Poll(e, Sweep(*w, now));
    if (got < 0 && NetworkFailing(errors, error)) return Handshake::Failed;
    if (got <= 0 || e.Peer == NoPeer) continue;
    errors = 0;
    const size_t i = size_t(e.Peer);
    if (e.What == TransportEvent::Kind::Connected && IsCandidate(*w, i)) Connect(*w, i, net.NowMs());
    if (e.What == TransportEvent::Kind::Gone) w->Slots[i] = Candidate{};
    if (e.What == TransportEvent::Kind::Received && TakeReceived(*w, e, net.NowMs(), out)) {
      std::fprintf(stderr, "dredmole: playing BLUE against %s; round trip %u ms, input delay %u tick%s\n",
                   net.AddressOf(link.Peer).c_str(), unsigned(out.RoundTripMs), unsigned(out.Delay),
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
  uint32_t HelloAt = 0;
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
    j.HelloAt = link.Net->NowMs();
    SayHello(*link.Net, link.Peer, version);
  } else if (p.Type == PacketType::Ping) {
    // The first ping answers the hello: one round trip, as this side sees it.
    if (out.RoundTripMs == 0) out.RoundTripMs = std::max<uint32_t>(1, link.Net->NowMs() - j.HelloAt);
    Packet pong = p;
    pong.Type = PacketType::Pong;
    SetName(pong, 0, out.Names[1]);
    SendTo(link, pong);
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
    SetPeerTimeout(link);
    std::fprintf(stderr, "dredmole: playing GREEN against %s; input delay %u tick%s\n",
                 link.Net->AddressOf(link.Peer).c_str(), unsigned(out.Delay), out.Delay == 1 ? "" : "s");
    return Handshake::Agreed;
  }
  return Handshake::Failed;  // nothing decided yet
}

}  // namespace

Handshake JoinHost(NetLink& link, const char* version, Agreement& out, std::string& error) {
  TransportEvent e;
  Joining j;
  Transport& net = *link.Net;
  uint32_t since = net.NowMs();
  int errors = 0;
  // A way opened beforehand (through a meeting server) is connected already.
  j.Connected = net.Connected(link.Peer);
  // The transport itself decides when a connection attempt has failed, and how
  // long the host's side takes over it; these bounds only back it up.
  while (net.NowMs() - since < (j.Heard ? WelcomeMs : ConnectMs)) {
    const int got = net.Poll(e, LongestServiceMs);
    if (got < 0 && NetworkFailing(errors, error)) return Handshake::Failed;
    if (got <= 0) continue;
    errors = 0;
    if (e.What == TransportEvent::Kind::Connected && e.Peer == link.Peer) {
      j.Connected = true;
      AwaitTheirConnection(link);
    } else if (e.What == TransportEvent::Kind::Gone) {
      error = j.Connected ? "the host closed the connection" : "nobody answers at that address";
      link.Peer = NoPeer;
      return Handshake::Failed;
    } else if (e.What == TransportEvent::Kind::Received) {
      Packet p;
      if (!ReadEventPacket(e, p) || e.Peer != link.Peer || !j.Connected) continue;
      const bool heard = j.Heard;
      const Handshake h = TakeFromHost(link, j, p, version, out, error);
      if (h != Handshake::Failed) return h;
      if (j.Heard && !heard) since = net.NowMs();
    }
  }
  error = j.Connected ? "the host did not answer" : "nobody answers at that address";
  return Handshake::Failed;
}
