#include "transport/websocket/websocket_transport.h"

#include <emscripten.h>

#include "netplay/net_link.h"
#include "transport/websocket/web_socket.h"

namespace {

// The next readable message from the server into `e`; false when none is waiting.
bool TakeMessage(WebSocketTransport& t, TransportEvent& e) {
  for (int n; (n = web_socket_take(t.Socket, t.Bytes, int(sizeof t.Bytes))) >= 0;) {
    meet::Message m;
    // Too long or unreadable: dropped, as the server drops what it cannot read.
    if (n == 0 || !meet::ReadMessage(t.Bytes, size_t(n), m)) continue;
    const bool game = m.Kind == meet::Type::Game;
    e.What = TransportEvent::Kind::Received;
    e.Peer = WebSocketTransport::Server;
    e.Channel = game ? (m.Flag ? ReliableChannel : LooseChannel) : meet::ChannelMeet;
    e.Bytes = game ? m.Bytes : t.Bytes;
    e.Size = game ? m.Size : size_t(n);
    return true;
  }
  return false;
}

bool TakeEnd(WebSocketTransport& t, TransportEvent& e) {
  if (t.GoneTold || t.Socket < 0 || web_socket_state(t.Socket) != WebSocketClosed) return false;
  t.GoneTold = true;
  e.What = TransportEvent::Kind::Gone;
  e.Peer = WebSocketTransport::Server;
  return true;
}

}  // namespace

WebSocketTransport::~WebSocketTransport() {
  if (Socket >= 0) web_socket_close(Socket);
}

uint32_t WebSocketTransport::NowMs() const { return uint32_t(uint64_t(emscripten_get_now())); }

int WebSocketTransport::Poll(TransportEvent& e, uint32_t waitMs) {
  e = TransportEvent{};
  for (bool waited = false;; waited = true) {
    if (TakeMessage(*this, e) || TakeEnd(*this, e)) return 1;
    if (waited || waitMs == 0) return 0;
    web_socket_wait(Socket, int(waitMs));
  }
}

bool WebSocketTransport::Connected(PeerId) const {
  return !GoneTold && !Parted && Socket >= 0 && web_socket_state(Socket) == WebSocketOpen;
}

void WebSocketTransport::Send(PeerId, uint8_t channel, const uint8_t* bytes, size_t size, bool) {
  if (!Connected(Server)) return;
  if (channel == meet::ChannelMeet) return web_socket_send(Socket, bytes, int(size));
  // The session's own datagram, for the server to hand to the other player.
  meet::Message m;
  m.Kind = meet::Type::Game;
  m.Flag = channel == ReliableChannel ? 1 : 0;
  m.Bytes = bytes;
  m.Size = size;
  uint8_t message[meet::MaxMessageBytes];
  const size_t n = meet::WriteMessage(m, message);
  if (n != 0) web_socket_send(Socket, message, int(n));
}

// What was sent still goes, then the WebSocket closes.
void WebSocketTransport::Part(PeerId, Parting) {
  if (Socket >= 0) web_socket_close(Socket);
  Parted = true;
}

void WebSocketTransport::Close(PeerId peer, uint32_t, const uint8_t* farewell, size_t size) {
  // The WebSocket is reliable: one goodbye is enough.
  if (peer != NoPeer && farewell) Send(peer, ReliableChannel, farewell, size, true);
  Part(peer, Parting::Later);
  Socket = -1;
}
