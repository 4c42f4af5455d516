// A program's room on a meeting server: asking for it, and the messages to and from the server.
#include "netplay/meet_path.h"
#include "session/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool TakeMeet(const TransportEvent& e, const MeetLink& meet, meet::Message& out, uint8_t* buffer) {
  if (e.What != TransportEvent::Kind::Received || e.Peer != meet.Server || e.Channel != meet::ChannelMeet) return false;
  const size_t n = std::min(e.Size, meet::MaxMessageBytes);
  std::memcpy(buffer, e.Bytes, n);
  return meet::ReadMessage(buffer, n, out);
}

const char* RefusalText(uint8_t why) {
  switch (meet::Refusal(why)) {
    case meet::Refusal::WrongCode: return "there is no room with that code";
    case meet::Refusal::Full: return "that room is full";
    case meet::Refusal::TooMany: return "the meeting server is full";
    case meet::Refusal::CutOff: return "too many wrong codes from this address; try again later";
    case meet::Refusal::Ended: return "that room's session has ended";
    case meet::Refusal::Version: return "the meeting server speaks another version";
    case meet::Refusal::FromAddress: return "too many connections from this address";
    case meet::Refusal::RoomsFromAddress: return "too many rooms open from this address";
    case meet::Refusal::Stopping: return "the meeting server is stopping";
  }
  return "refused";
}

void SendMeet(const MeetLink& meet, const meet::Message& m) {
  uint8_t bytes[meet::MaxMessageBytes];
  const size_t n = meet::WriteMessage(m, bytes);
  if (n && meet.Net && meet.Server != NoPeer) meet.Net->Send(meet.Server, meet::ChannelMeet, bytes, n, true);
}

bool AwaitMeet(NetLink& link, MeetLink& meet, uint32_t ms, meet::Message& out, uint8_t* buffer,
               const std::function<bool()>& stillWaiting) {
  TransportEvent e;
  Transport& net = *link.Net;
  const uint32_t began = net.NowMs();
  while (ms == 0 || net.NowMs() - began < ms) {
    if (stillWaiting && !stillWaiting()) return false;
    if (net.Poll(e, 100) <= 0) continue;
    meet.Gone = meet.Gone || (e.What == TransportEvent::Kind::Gone && e.Peer == meet.Server);
    if (meet.Gone) return false;
    if (e.What == TransportEvent::Kind::Connected && e.Peer != meet.Server) net.Part(e.Peer, Parting::Now);
    if (TakeMeet(e, meet, out, buffer)) return true;
  }
  return false;
}

void WatchServer(const MeetLink& meet) {
  // No command of ours waits longer than that for the server to confirm it.
  if (meet.Net && meet.Server != NoPeer) meet.Net->GiveUpAfter(meet.Server, ServerSilentMs, true);
}

bool ServerSilentFor(const MeetLink& meet, uint32_t ms) {
  return !meet.Net || meet.Server == NoPeer || !meet.Net->Connected(meet.Server) || meet.Net->SilentMs(meet.Server) > ms;
}

bool FollowMove(NetLink& link, MeetLink& meet, const meet::Message& moved, const meet::Message& ask, int& moves,
                std::string& error) {
  const std::string address(reinterpret_cast<const char*>(moved.Bytes), moved.Size);
  const std::string where = address + ":" + std::to_string(moved.Theirs.Port);
  if (++moves > 1) {
    error = "the meeting servers sent this program on twice (to " + where + "); their peers files disagree";
    return false;
  }
  if (meet.Server != NoPeer) link.Net->Part(meet.Server, Parting::Now);
  CloseLink(link, 0);
  meet.Server = NoPeer;
  meet.Net = nullptr;
  if (!ReachServer(link, meet, address, moved.Theirs.Port, error)) {
    error = "the room's own server, " + where + ", does not answer (" + error + ")";
    return false;
  }
  SendMeet(meet, ask);
  return true;
}

// Well within the server's minute for a silent waiting host.
constexpr uint32_t AliveEveryMs = 20000;

namespace {

// Sends `ask` and waits for the server to pair this program: at once for a
// joiner, for as long as `giveUpMs` (0: as long as it takes) for a host or a
// quick match, which says it is still there meanwhile.
bool AwaitPairing(NetLink& link, MeetLink& meet, const meet::Message& ask, const std::string& server,
                  uint32_t giveUpMs, std::string& error, const std::function<bool(const std::string& text)>& show) {
  meet::Message m;
  uint8_t buffer[meet::MaxMessageBytes];
  const bool waits = ask.Kind != meet::Type::Join;
  std::memcpy(meet.Code, ask.Code, sizeof meet.Code);
  SendMeet(meet, ask);
  int moves = 0;
  // The host hears its code first, then (for as long as it waits) the other player.
  std::string waiting = ask.Kind == meet::Type::Quick
                            ? "Waiting at " + server + " for another player asking for a quick match. Close the window to stop."
                            : "Waiting for the meeting server at " + server + ". Close the window to stop.";
  bool stopped = false;
  // The server lets a waiting host go that has said nothing for a minute.
  uint32_t saidAlive = NowMs(link);
  const std::function<bool()> stillWaiting = [&] {
    if (NowMs(link) - saidAlive >= AliveEveryMs) {
      meet::Message alive;
      alive.Kind = meet::Type::Alive;
      SendMeet(meet, alive);
      saidAlive = NowMs(link);
    }
    return !show || (stopped = !show(waiting), !stopped);
  };
  for (;;) {
    if (!AwaitMeet(link, meet, waits ? giveUpMs : MeetAnswerMs, m, buffer, waits ? stillWaiting : std::function<bool()>())) {
      error = stopped ? "stopped waiting for the other player"
              : meet.Gone  ? ServerGoneText
              : waits ? "no other player came" : "the meeting server did not answer";
      return false;
    }
    if (m.Kind == meet::Type::Refused) {
      error = std::string("refused: ") + RefusalText(m.Flag);
      return false;
    }
    if (m.Kind == meet::Type::Moved && !FollowMove(link, meet, m, ask, moves, error)) return false;
    if (m.Kind == meet::Type::Opened) std::memcpy(meet.Code, m.Code, sizeof meet.Code);
    // A room opened to be shared: its code, and the line to join it with.
    if (m.Kind == meet::Type::Opened && ask.Kind == meet::Type::Open) {
      ShowRoomCode(meet, server);
      const std::string room(meet.Code, meet::CodeLength);
      waiting = "Room " + room + ": the other player joins with  dredmole --join " + room + "@" + server +
                "  Close the window to stop.";
    }
    if (m.Kind == meet::Type::Paired) break;
  }
  meet.Seat = m.Seat;
  return FindPath(link, meet, m, error);
}

}  // namespace

bool MeetPeer(NetLink& link, MeetLink& meet, const std::string& code, const std::string& server, uint32_t giveUpMs,
              std::string& error, const std::function<bool(const std::string& text)>& show) {
  meet::Message ask;
  ask.Kind = code.empty() ? meet::Type::Open : meet::Type::Join;
  // The server gives neither seat's address to the other when one of them wants the relay.
  ask.Flag = meet.RelayOnly;
  if (!code.empty() && !meet::NormalizeCode(code.data(), code.size(), ask.Code)) {
    error = RoomCodeRule();
    return false;
  }
  return AwaitPairing(link, meet, ask, server, giveUpMs, error, show);
}

bool MeetQuick(NetLink& link, MeetLink& meet, const char* version, const std::string& server, uint32_t giveUpMs,
               std::string& error, const std::function<bool(const std::string& text)>& show) {
  meet::Message ask;
  ask.Kind = meet::Type::Quick;
  ask.Bytes = reinterpret_cast<const uint8_t*>(version);
  ask.Size = std::strlen(version);
  std::fprintf(stderr, "dredmole: asking %s for a quick match\n", server.c_str());
  return AwaitPairing(link, meet, ask, server, giveUpMs, error, show);
}
