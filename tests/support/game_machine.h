#pragma once
#include <memory>

#include "platform/pc.h"
#include "game/state/program.h"
#include "support/platform_machine.h"

// A fresh PC and program with no host at all: waits let a virtual clock run.
// The game's own tests build on it, so they link the game and the platform alone.
struct GameMachine : PlatformMachine {
  explicit GameMachine(const PcConfig& config = TestConfig())
      : PlatformMachine(config), Game(std::make_unique<Program>(*Machine)) {}
  std::unique_ptr<Program> Game;
  Program& p() { return *Game; }
  // Puts the world rows in the heap as start-up does.
  void AllocateWorld();
  // From now on every port access is written down in pc().Ports, afresh.
  void TracePorts() {
    if (!PortsSeen) PortsSeen = std::make_unique<PortLog>();
    PortsSeen->Count = 0;
    Machine->Ports = PortsSeen.get();
  }
  std::unique_ptr<PortLog> PortsSeen;
};
