/*
 * Takes a program from its options to a session by way of a meeting server, as player or as
 * spectator. A player reaches the server, is paired there, and gets net.Path set to the stream
 * that holds the server link; once the handshake is done, seat 0 hands over the session's start
 * and both seats begin to stream their final ticks. A spectator asks for the room by its code,
 * checks the start it is given, waits for the first ticks and then takes over the session's
 * settings.
 */
#include "netplay/meet_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netplay/meet_stream.h"
#include "netplay/net_start.h"

namespace {

// WatchAnswerMs bounds each wait by itself: every message that does not end the loop in OpenWatch
// starts the ten seconds again.
constexpr uint32_t WatchAnswerMs = 10000, QuickWindowWaitMs = 120000;

std::string WayText(const MeetLink& meet, uint32_t roundTripMs) {
  return std::string(meet.Direct ? "direct" : "relayed by the server") + ", round trip " +
         std::to_string(roundTripMs) + " ms";
}

// ": Ann (BLUE) against Bob (GREEN)", for a spectator; a seat without a name is its colour alone.
std::string PlayersText(const Packet& start) {
  if (!start.Names[0][0] && !start.Names[1][0]) return "";
  // With only the second name set to Bob, the text is ": BLUE against Bob (GREEN)".
  const auto seat = [&](int s, const char* colour) {
    return start.Names[s][0] ? std::string(start.Names[s]) + " (" + colour + ")" : std::string(colour);
  };
  return ": " + seat(0, "BLUE") + " against " + seat(1, "GREEN");
}

}  // namespace

MeetPlan MeetPlanOf(const HostOptions& options) {
  MeetPlan plan;
  plan.Server = options.MeetServer;
  // An empty code makes MeetPeer open a room instead of joining one, so a host's is dropped
  // whatever the options hold.
  plan.Code = options.NetHost ? std::string() : options.MeetCode;
  plan.Port = options.MeetPort;
  plan.RelayOnly = options.RelayOnly;
  plan.Headless = options.Headless;
  plan.Quick = options.QuickMatch;
  return plan;
}

bool MeetOtherPlayer(NetPlay& net, const MeetPlan& plan, std::string& error,
                     const std::function<bool(const std::string& text)>& show) {
  // Held here until the pairing succeeds, so a failed meeting leaves net.Path as it was.
  auto stream = std::make_unique<MeetStream>();
  // --relay: the other player never learns this machine's address.
  stream->Meet.RelayOnly = plan.RelayOnly;
  if (!ReachServer(net.Link, stream->Meet, plan.Server, plan.Port, error)) return false;
  std::string server = plan.Server;
  // MeetPeer puts this text into the line the other player joins with, so a port other than the
  // default has to be in it.
  if (plan.Port != meet::DefaultPort) server.append(":").append(std::to_string(plan.Port));
  const uint32_t headlessWaitMs = net.Faults.HeadlessWaitMs ? net.Faults.HeadlessWaitMs : HeadlessGiveUpMs;
  // A quick match in a window waits a bounded time too: nothing there lets it stop.
  const uint32_t giveUpMs = plan.Headless ? headlessWaitMs : plan.Quick ? QuickWindowWaitMs : 0;
  const bool met = plan.Quick ? MeetQuick(net.Link, stream->Meet, AnnouncedVersion(net), server, giveUpMs, error, show)
                              : MeetPeer(net.Link, stream->Meet, plan.Code, server, giveUpMs, error, show);
  if (!met) return false;
  net.Path = std::move(stream);
  return true;
}

// Needs MeetOtherPlayer to have succeeded, as the cast relies on net.Path being its MeetStream.
// StartNetPlay must come first too: it sets up net.Steps and would overwrite the title base
// extended here.
void MeetSessionStarts(NetPlay& net, const Agreement& agreed) {
  auto& stream = static_cast<MeetStream&>(*net.Path);
  if (stream.Meet.Seat == 0) {
    // The start as the joiner got it, for spectators to start from too.
    Packet welcome;
    welcome.Type = PacketType::Welcome;
    SetVersion(welcome, NetVersion);
    welcome.Start = agreed.Start;
    welcome.Delay = agreed.Delay;
    welcome.Rounds = agreed.Rounds;
    SetName(welcome, 0, agreed.Names[0]);
    SetName(welcome, 1, agreed.Names[1]);
    uint8_t bytes[MaxPacketBytes];
    meet::Message m;
    m.Kind = meet::Type::Start;
    // The message only points at the packet, so bytes must live until SendMeet has written it out.
    m.Bytes = bytes;
    m.Size = WritePacket(welcome, bytes);
    SendMeet(stream.Meet, m);
  }
  WatchServer(stream.Meet);
  // Ticks 0..Delay hold no key and are final from the start: a spectator can start on them at once.
  stream.TicksFinal(net.Steps);
  const std::string way = WayText(stream.Meet, agreed.RoundTripMs);
  std::fprintf(stderr, "dredmole: room %s, %s\n", stream.Meet.Code, way.c_str());
  // RefreshNetTitle rebuilds the text from Base, so an addition to Text alone would be lost at the
  // next refresh.
  net.Titles.Base += std::string(", room ") + stream.Meet.Code + ", " + way;
  net.Titles.Text = net.Titles.Base;
}

int OpenWatch(WatchFeed& feed, HostOptions& options, std::string& error) {
  meet::Message m;
  uint8_t buffer[meet::MaxMessageBytes];
  // Closes the link, giving what is queued up to 500 ms to leave. The argument may be error
  // itself, which is then assigned to itself without harm.
  const auto failed = [&](const std::string& why) {
    error = why;
    CloseLink(feed.Link, 500);
    return HostStatus::NetworkFailed;
  };
  if (!ReachServer(feed.Link, feed.Meet, options.MeetServer, options.MeetPort, error)) return failed(error);
  meet::Message ask;
  ask.Kind = meet::Type::Watch;
  if (!meet::NormalizeCode(options.MeetCode.data(), options.MeetCode.size(), ask.Code))
    return failed(RoomCodeRule());
  std::memcpy(feed.Meet.Code, ask.Code, sizeof ask.Code);
  SendMeet(feed.Meet, ask);
  int moves = 0;
  // Stream messages may come before the start only if the server is not ours: they are dropped.
  for (;;) {
    if (!AwaitMeet(feed.Link, feed.Meet, WatchAnswerMs, m, buffer))
      return failed(feed.Meet.Gone ? ServerGoneText : "the meeting server did not answer");
    if (m.Kind == meet::Type::Refused) return failed(std::string("refused: ") + RefusalText(m.Flag));
    // FollowMove has already sent the request to the new server, so the loop just waits again; a
    // second move ends in failure.
    if (m.Kind == meet::Type::Moved && !FollowMove(feed.Link, feed.Meet, m, ask, moves, error)) return failed(error);
    if (m.Kind == meet::Type::Watching) break;
  }
  Packet start;
  if (!ReadPacket(m.Bytes, m.Size, start) || start.Type != PacketType::Welcome)
    return failed("the room's start settings are not readable");
  if (std::strcmp(start.Version, NetVersion) != 0)
    return failed(std::string("the players run dredmole ") + start.Version + ", this one " + NetVersion +
                  "; a spectator must run the same version");
  if (!AwaitFirstTicks(feed, WatchAnswerMs)) return failed("the room's session has not started");
  // Comes after the last check that can fail, so a refused or unanswered watch leaves the options'
  // settings alone.
  AdoptHostSettings(options, start.Start);
  feed.TitleText = std::string("DREDMOLE - watching room ") + feed.Meet.Code + PlayersText(start);
  std::fprintf(stderr, "dredmole: watching room %s%s\n", feed.Meet.Code, PlayersText(start).c_str());
  std::fprintf(stderr, "dredmole: title: %s\n", feed.TitleText.c_str());
  return 0;
}
