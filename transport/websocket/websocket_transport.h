#pragma once
#include "meet/meet_message.h"
#include "netplay/transport.h"

// The page's transport. A page has no UDP: its one peer is the meeting server
// over the browser's WebSocket, which also relays the other player's
// datagrams inside Game messages (ReliableChannel and LooseChannel);
// meet::ChannelMeet carries the meeting messages themselves. The WebSocket
// is reliable and in order, so the loose datagrams are too.
struct WebSocketTransport : Transport {
  static constexpr PeerId Server = 0;
  int Socket = -1;        // the page's WebSocket (web_socket.h)
  bool GoneTold = false;  // the server's end was reported
  bool Parted = false;    // this side closed it
  uint8_t Bytes[meet::MaxMessageBytes];  // the last message Poll took

  WebSocketTransport() = default;
  WebSocketTransport(const WebSocketTransport&) = delete;
  WebSocketTransport& operator=(const WebSocketTransport&) = delete;
  ~WebSocketTransport() override;

  uint32_t NowMs() const override;
  int Poll(TransportEvent& e, uint32_t waitMs) override;
  void Send(PeerId peer, uint8_t channel, const uint8_t* bytes, size_t size, bool reliable) override;
  void Part(PeerId peer, Parting how) override;
  void Close(PeerId peer, uint32_t ms, const uint8_t* farewell, size_t size) override;
  size_t PeerSlots() const override { return 1; }
  bool InUse(PeerId peer) const override { return Connected(peer); }
  bool Connected(PeerId peer) const override;
  // The server relays: the other player's address stays its own.
  std::string AddressOf(PeerId) const override { return "the meeting server's relay"; }
};
