#pragma once
#include <cstddef>
#include <cstdint>

#include "netplay/lockstep.h"
#include "netplay/meet_path.h"
#include "netplay/peer_path.h"

// One tick's keys in a meeting server's key stream; bytes written (at most meet::MaxTickBytes).
size_t EncodeTick(const TickKeys& keys, uint8_t* out);
// The tick at `data` (well-formed, as the message reader checked it); its bytes.
size_t DecodeTick(const uint8_t* data, size_t size, TickKeys& out);

// A seat's final ticks to the meeting server, from tick 0, in batches: one
// message per tenth of a second or per kilobyte, however fast the clock runs.
struct MeetStream : PeerPath {
  MeetLink Meet;
  uint32_t Streamed = 0;  // ticks below it are in Batch or sent
  uint32_t BatchFirst = 0;
  uint16_t BatchTicks = 0;
  size_t BatchBytes = 0;
  uint8_t Batch[1024];
  uint32_t LastSendMs = 0;
  bool Broken = false;  // a tick left the ring unsent: spectators see the stream end

  void TicksFinal(const Lockstep& steps) override;
  void Close() override;
  const char* WhyGone() const override;
};
