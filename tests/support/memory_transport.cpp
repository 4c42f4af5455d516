#include "support/memory_transport.h"

#include <algorithm>

namespace {

// With the lock held: once no side works, the clock moves to the next thing that happens.
void MoveTime(MemoryWire& w) {
  for (int s = 0; s < 2; ++s)
    if (!w.Done[s] && !w.Waiting[s]) return;
  uint32_t next = UINT32_MAX;
  for (int s = 0; s < 2; ++s) {
    if (w.Waiting[s]) next = std::min(next, w.WakeAt[s]);
    // A side asleep (SleepOnWire) leaves what came for it waiting: only later arrivals move the clock.
    if (w.Done[s]) continue;
    auto later = std::upper_bound(w.Queue[s].begin(), w.Queue[s].end(), w.NowMs,
                                  [](uint32_t at, const MemoryWire::Datagram& x) { return at < x.At; });
    if (later != w.Queue[s].end()) next = std::min(next, later->At);
  }
  if (next != UINT32_MAX && next > w.NowMs) w.NowMs = next;
  w.Moved.notify_all();
}

struct MemoryEndpoint : Transport {
  MemoryWire& Wire;
  int Side;
  MemoryWire::Datagram Last;  // what the last Poll returned
  bool Closed = false;

  MemoryEndpoint(MemoryWire& wire, int side) : Wire(wire), Side(side) {}

  uint32_t NowMs() const override {
    std::lock_guard<std::mutex> hold(Wire.Lock);
    return Wire.NowMs;
  }

  bool Take(TransportEvent& e) {
    std::vector<MemoryWire::Datagram>& q = Wire.Queue[Side];
    if (q.empty() || q.front().At > Wire.NowMs) return false;
    Last = std::move(q.front());
    q.erase(q.begin());
    e = TransportEvent{};
    e.Peer = 0;
    e.What = Last.Gone ? TransportEvent::Kind::Gone : TransportEvent::Kind::Received;
    e.Channel = Last.Channel;
    e.Bytes = Last.Bytes.data();
    e.Size = Last.Bytes.size();
    if (Last.Gone) Closed = true;
    return true;
  }

  int Poll(TransportEvent& e, uint32_t waitMs) override {
    std::unique_lock<std::mutex> hold(Wire.Lock);
    const uint32_t until = Wire.NowMs + waitMs;
    for (;;) {
      if (Take(e)) return 1;
      if (Wire.NowMs >= until) return 0;
      Wire.Waiting[Side] = true;
      Wire.WakeAt[Side] = until;
      // This side may be the last to wait: then the clock moves at once, perhaps to its own datagram.
      const uint32_t at = Wire.NowMs;
      MoveTime(Wire);
      Wire.Moved.wait(hold, [&] { return Wire.NowMs != at; });
      Wire.Waiting[Side] = false;
    }
  }

  // With the lock held: into the other side's queue, kept in order of arrival.
  void Deliver(MemoryWire::Datagram d, bool reliable, uint32_t laterMs = 0) {
    MemoryWire& w = Wire;
    const int to = 1 - Side;
    const bool lost = w.Dice() % 100 < w.Given.LossPercent;
    const uint32_t jitter = w.Given.JitterMs ? w.Dice() % (w.Given.JitterMs + 1) : 0;
    if (lost && !reliable) return;
    d.At = w.NowMs + w.Given.DelayMs + jitter + laterMs + (lost ? 2 * w.Given.DelayMs + 20 : 0);
    if (reliable) d.At = w.LastReliable[to] = std::max(d.At, w.LastReliable[to]);
    std::vector<MemoryWire::Datagram>& q = w.Queue[to];
    auto place = std::upper_bound(q.begin(), q.end(), d.At, [](uint32_t at, const MemoryWire::Datagram& x) { return at < x.At; });
    q.insert(place, std::move(d));
  }

  void Send(PeerId, uint8_t channel, const uint8_t* bytes, size_t size, bool reliable) override {
    std::lock_guard<std::mutex> hold(Wire.Lock);
    if (Closed) return;
    MemoryWire::Datagram d;
    d.Channel = channel;
    d.Bytes.assign(bytes, bytes + size);
    Deliver(std::move(d), reliable);
  }

  void Part(PeerId, Parting) override {
    std::lock_guard<std::mutex> hold(Wire.Lock);
    if (Closed) return;
    Closed = true;
    MemoryWire::Datagram d;
    d.Gone = true;
    // As ENet parts: once what went before is confirmed, a round trip after it.
    Deliver(std::move(d), true, 2 * Wire.Given.DelayMs + 1);
  }

  void Close(PeerId peer, uint32_t, const uint8_t*, size_t) override {
    if (peer != NoPeer) Part(peer, Parting::Later);
  }

  size_t PeerSlots() const override { return 1; }
  bool InUse(PeerId) const override { return !Closed; }
  bool Connected(PeerId) const override { return !Closed; }
  std::string AddressOf(PeerId) const override { return "memory"; }
};

}  // namespace

std::unique_ptr<Transport> MemoryEnd(MemoryWire& wire, int side) { return std::make_unique<MemoryEndpoint>(wire, side); }

void SleepOnWire(MemoryWire& wire, int side, uint32_t untilMs) {
  std::unique_lock<std::mutex> hold(wire.Lock);
  while (wire.NowMs < untilMs) {
    wire.Waiting[side] = true;
    wire.WakeAt[side] = untilMs;
    const uint32_t at = wire.NowMs;
    MoveTime(wire);
    wire.Moved.wait(hold, [&] { return wire.NowMs != at; });
    wire.Waiting[side] = false;
  }
}

uint32_t WireNowMs(MemoryWire& wire) {
  std::lock_guard<std::mutex> hold(wire.Lock);
  return wire.NowMs;
}

void LeaveWire(MemoryWire& wire, int side) {
  std::lock_guard<std::mutex> hold(wire.Lock);
  wire.Done[side] = true;
  wire.Waiting[side] = false;
  MoveTime(wire);
}
