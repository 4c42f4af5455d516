#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A peer of a transport, by its slot; NoPeer for none.
using PeerId = int32_t;
constexpr PeerId NoPeer = -1;

// What Poll found: a peer came or went, or a datagram arrived on a channel.
struct TransportEvent {
  enum class Kind : uint8_t { None, Connected, Received, Gone };
  Kind What = Kind::None;
  PeerId Peer = NoPeer;
  uint8_t Channel = 0;
  uint32_t Data = 0;               // Gone: what the peer said as it went
  const uint8_t* Bytes = nullptr;  // Received: valid until the next Poll
  size_t Size = 0;
};

// How a peer is let go: once what is queued for it went, at once with a
// word, or forgotten without one (nobody is there to hear it).
enum class Parting : uint8_t { Later, Now, Reset };

// The way a session's datagrams travel: ENet natively, the page's WebSocket
// to a meeting server in the browser, a pair in memory in the tests. Each
// side reads it through here alone, so that the session is the same on all.
struct Transport {
  virtual ~Transport() = default;
  // The transport's clock in milliseconds, the one every timeout of a session reads.
  virtual uint32_t NowMs() const = 0;
  // Waits up to `waitMs` (in the host's own wait, never a spin) for the next
  // event: 1 with `e` filled in, 0 when none came, below 0 when the network fails.
  virtual int Poll(TransportEvent& e, uint32_t waitMs) = 0;
  // Reliable datagrams arrive once and in order on their channel; the rest may
  // be lost, doubled or overtaken.
  virtual void Send(PeerId peer, uint8_t channel, const uint8_t* bytes, size_t size, bool reliable) = 0;
  // What was sent goes now rather than at the next Poll.
  virtual void Flush() {}
  virtual void Part(PeerId peer, Parting how) = 0;
  // Lets `peer` go once everything queued reached it, waiting up to `ms`;
  // meanwhile loose copies of `farewell` (if any) go now and then, which beat
  // a lossy link's slow resends. Nothing more goes on the transport after.
  virtual void Close(PeerId peer, uint32_t ms, const uint8_t* farewell, size_t size) = 0;

  // The peers, by slot: how many slots, and whether one holds a peer (connecting or connected).
  virtual size_t PeerSlots() const = 0;
  virtual bool InUse(PeerId peer) const = 0;
  virtual bool Connected(PeerId peer) const = 0;
  virtual std::string AddressOf(PeerId peer) const = 0;
  // The transport's own measure of the round trip to `peer`; 0 where it makes none.
  virtual uint32_t RoundTripMs(PeerId) const { return 0; }
  // How long since anything came from `peer`; 0 where the transport keeps no count.
  virtual uint32_t SilentMs(PeerId) const { return 0; }
  // The transport ends `peer` itself once it confirms nothing for `ms`, and
  // with `steady` never holds back loose datagrams because of losses.
  virtual void GiveUpAfter(PeerId, uint32_t /*ms*/, bool /*steady*/) {}
  // How long ago the datagram last read arrived, in ms, as the kernel stamped
  // it (so that a measure leaves out the wait to be read); 0 where it says nothing.
  virtual uint32_t LastArrivalMsAgo() const { return 0; }
  // Where the datagrams arrive, to wait on with a window's events; -1 for none.
  virtual int Socket() const { return -1; }
};
