// The page's side of a meeting server: a WebSocket to it, and always its relay.
#include <string>

#include "netplay/meet_path.h"
#include "transport/websocket/web_socket.h"
#include "transport/websocket/websocket_transport.h"

namespace {

constexpr uint32_t ConnectMs = 5000;

}  // namespace

bool ReachServer(NetLink& link, MeetLink& meet, const std::string& name, uint16_t port, std::string& error) {
  const std::string where = name + ":" + std::to_string(port);
  auto t = std::make_unique<WebSocketTransport>();
  WebSocketTransport& ws = *t;
  link.Net = std::move(t);
  ws.Socket = web_socket_open(("ws://" + where + "/").c_str());
  const uint32_t began = ws.NowMs();
  while (web_socket_state(ws.Socket) == WebSocketConnecting && ws.NowMs() - began < ConnectMs)
    web_socket_wait(ws.Socket, int(ConnectMs));
  if (web_socket_state(ws.Socket) != WebSocketOpen) {
    error = "no meeting server answers at " + where;
    return false;
  }
  meet.Net = &ws;
  meet.Server = WebSocketTransport::Server;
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

