#pragma once
#include <memory>
#include <string>

#include "platform/pc.h"

// The emulated PC alone, for the platform's own tests: waits let a virtual
// clock run to where they end, and nothing of the game or the hosts is linked.
struct VirtualClockHost : HostLink {
  PitTime Clock = 0;
  std::string ErrorText;
  PitTime Now() override { return Clock; }
  void ReleaseTimeSlice(Pc&, PitTime wakeAt) override {
    if (wakeAt > Clock && wakeAt != PitNever) Clock = wakeAt;
  }
  void WriteError(std::string_view utf8) override { ErrorText.append(utf8); }
};

// VGA, 560 KB free, 1992-03-14 12:00:00.00: the PC settings the tests start from.
PcConfig TestConfig();

struct PlatformMachine {
  explicit PlatformMachine(const PcConfig& config = TestConfig())
      : Host(std::make_unique<VirtualClockHost>()), Machine(std::make_unique<Pc>(*Host, config)) {}
  std::unique_ptr<VirtualClockHost> Host;
  std::unique_ptr<Pc> Machine;
  Pc& pc() { return *Machine; }
  // Feeds a key's set-1 bytes and lets the keyboard routine see them.
  void Press(uint8_t scan, bool extended = false);
  void Release(uint8_t scan, bool extended = false);
  void Tap(uint8_t scan, bool extended = false);
};
