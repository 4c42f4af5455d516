// The page's side of a meeting server: a WebSocket to it, and always its relay.
#include <string>

#include "netplay/meet_path.h"
#include "frontends/web/web_page.h"

namespace {

constexpr uint32_t ConnectMs = 5000;

}  // namespace

bool ReachServer(NetLink& link, MeetLink& meet, const std::string& name, uint16_t port, std::string& error) {
  const std::string where = name + ":" + std::to_string(port);
  link.Host = new ENetHost;
  link.Host->Socket = web_socket_open(("ws://" + where + "/").c_str());
  const uint32_t began = enet_time_get();
  while (web_socket_state(link.Host->Socket) == WebSocketConnecting && enet_time_get() - began < ConnectMs)
    web_socket_wait(link.Host->Socket, int(ConnectMs));
  if (web_socket_state(link.Host->Socket) != WebSocketOpen) {
    error = "no meeting server answers at " + where;
    return false;
  }
  ENetPeer& server = link.Host->Server;
  server.host = link.Host;
  server.state = ENET_PEER_STATE_CONNECTED;
  meet.Server = &server;
  return true;
}

// A page cannot be reached straight: its joiner chooses the relay at once, and either seat waits for the server to take it.
bool FindPath(NetLink& link, MeetLink& meet, const meet::Message&, std::string& error) {
  meet::Message m;
  if (meet.Seat == 1) {
    m.Kind = meet::Type::Path;
    m.Flag = 0;
    SendMeet(meet, m);
  }
  uint8_t buffer[meet::MaxMessageBytes];
  for (;;) {
    if (!AwaitMeet(link, meet, MeetAnswerMs, m, buffer)) {
      error = meet.Gone ? ServerGoneText : "the other player's program did not settle on a way to this one";
      return false;
    }
    if (m.Kind != meet::Type::PathIs) continue;
    if (m.Flag != 0) {
      error = "the other player's program chose a way a page cannot take";
      return false;
    }
    meet.Direct = false;
    link.Peer = meet.Server;
    return true;
  }
}

// The WebSocket's close says when the server is gone.
void WatchServer(const MeetLink&) {}
bool ServerSilentFor(const MeetLink& meet, uint32_t) {
  return !meet.Server || meet.Server->state != ENET_PEER_STATE_CONNECTED;
}

void ShowRoomCode(const MeetLink& meet, const std::string& server) { web_show_room(meet.Code, server.c_str()); }
