#pragma once
#include <functional>
#include <cstdint>
#include <string>

#include "netplay/net_link.h"
#include "meet/meet_message.h"

// A program's side of a meeting server: its connection there, its room and
// the way to the other player that the two found.
struct MeetLink {
  Transport* Net = nullptr;  // the link's transport, which the server is a peer of
  PeerId Server = NoPeer;
  char Code[meet::CodeLength + 1] = {};
  uint8_t Seat = 0;  // 0 host, 1 joiner
  bool Direct = false;
  bool RelayOnly = false;  // --relay: neither side is told the other's address, nor tries it
  bool Gone = false;       // the server closed the connection, or fell silent
};

// What a program says when its meeting server closed the connection or fell silent.
constexpr const char* ServerGoneText = "the meeting server went away";

// How long the server is given to answer, and the other player to settle on a way.
constexpr uint32_t MeetAnswerMs = 10000;
// The server answers ENet's own pings, sent twice a second when nothing else
// goes: nothing from it for this long, and it is gone.
constexpr uint32_t ServerSilentMs = 8000;

// Made by each transport (transport/enet natively, transport/websocket in the page):
// Reaches the server at `name`:`port` on a fresh link (room for the server,
// the other player and one to turn away).
bool ReachServer(NetLink& link, MeetLink& meet, const std::string& name, uint16_t port, std::string& error);
// Sends one meeting message to the server, reliably.
void SendMeet(const MeetLink& meet, const meet::Message& m);
// Waits up to `ms` for a meeting message from the server (other events are dropped);
// false on timeout or when the server is gone (meet.Gone).
// `stillWaiting`, when given, is asked between looks whether to go on waiting.
bool AwaitMeet(NetLink& link, MeetLink& meet, uint32_t ms, meet::Message& out, uint8_t* buffer,
               const std::function<bool()>& stillWaiting = nullptr);
// Opens a room (printing its code) or joins `code`, then finds the way to the
// other player: straight when both routers let it through, otherwise relayed
// by the server, decided within about three seconds. Leaves link.Peer as the
// other player's end of it. `giveUpMs` 0 waits for the other player for as long as it takes.
// `server` is the name the code is shown with; a host's `show`, when given, is
// told what it waits for (the room and how to join it) and whether to go on.
bool MeetPeer(NetLink& link, MeetLink& meet, const std::string& code, const std::string& server, uint32_t giveUpMs,
              std::string& error, const std::function<bool(const std::string& text)>& show = nullptr);
// A quick match: the server pairs this program with the next one of `version`
// asking the same, as host (meet.Seat 0) or joiner, then the way is found as in a room.
bool MeetQuick(NetLink& link, MeetLink& meet, const char* version, const std::string& server, uint32_t giveUpMs,
               std::string& error, const std::function<bool(const std::string& text)>& show = nullptr);
// Once paired: the way to the other player, left in link.Peer (straight, or the server relaying).
bool FindPath(NetLink& link, MeetLink& meet, const meet::Message& paired, std::string& error);
// The room is open: its code shown to the player, with `server` the name it is joined at (by the front end).
void ShowRoomCode(const MeetLink& meet, const std::string& server);

const char* RefusalText(uint8_t why);
// The server holds not the room asked for but names the server of its community
// that does: this program goes there and asks again, once (`moves` counts).
bool FollowMove(NetLink& link, MeetLink& meet, const meet::Message& moved, const meet::Message& ask, int& moves,
                std::string& error);
// The server's link: the transport ends it once the server confirms nothing for ServerSilentMs
// (again after a relayed session's handshake, which gives the peer ENet's longest).
void WatchServer(const MeetLink& meet);
// The server is gone, or nothing came from it for `ms`, however the session itself goes.
bool ServerSilentFor(const MeetLink& meet, uint32_t ms);
// A meeting message from the server in the event `e`, read into `out` (its bytes copied to `buffer`).
bool TakeMeet(const TransportEvent& e, const MeetLink& meet, meet::Message& out, uint8_t* buffer);
