// Any datagram into the meeting server's gate before ENet: it either lets ENet
// read it or answers it, and never gives away a place it does not have.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "server/enet_gate.h"

namespace {

struct NullOut : meet::Outbox {
  void Send(meet::ConnId, uint8_t, const uint8_t*, size_t, bool) override {}
  void Close(meet::ConnId) override {}
  size_t Pending(meet::ConnId) const override { return 0; }
  uint32_t RoundTripMs(meet::ConnId) const override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NullOut out;
  static meet::Core core;
  static ENetHost* host = nullptr;
  static meet::EnetGate gate;
  if (!host) {
    if (enet_initialize() != 0) std::abort();
    // Answers go to the discard port on loopback.
    host = enet_host_create(nullptr, 8, meet::Channels, 0, 0);
    meet::Limits limits;
    limits.Connections = 8;
    meet::StartCore(core, limits, out);
    meet::StartGate(gate, core, host, 2);
  }
  static uint8_t buffer[ENET_PROTOCOL_MAXIMUM_MTU];
  const size_t n = std::min(size, sizeof buffer);
  std::memcpy(buffer, data, n);
  host->receivedData = buffer;
  host->receivedDataLength = n;
  enet_address_set_host(&host->receivedAddress, "127.0.0.1");
  host->receivedAddress.port = 9;
  meet::GatedEvent e;
  e.Gate = &gate;
  gate.Now += 1;
  const int verdict = meet::GateDatagram(host, &e.Event);
  if (verdict != 0 && verdict != 1) std::abort();
  if (std::memcmp(buffer, data, n) != 0) std::abort();  // the datagram is ENet's to read as it came
  return 0;
}
