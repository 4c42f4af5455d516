#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/headless/headless_host.h"
#include "support/headless_machine.h"
#include "platform/pc.h"
#include "support/platform_machine.h"
#include "game/state/program.h"


// A fresh PC and program for calling single procedures. Waits just let the
// virtual clock run; keys can be fed with Type/Press.
struct TestMachine : HeadlessMachine {
  explicit TestMachine(const PcConfig& config = TestConfig()) : HeadlessMachine(config) {}
  Pc& pc() { return *Machine; }
  Program& p() { return *Game; }
  // Puts the world rows in the heap as start-up does.
  void AllocateWorld();
  // Feeds set-1 bytes and lets the keyboard routine see them.
  void Press(uint8_t scan, bool extended = false);
  void Release(uint8_t scan, bool extended = false);
  void Tap(uint8_t scan, bool extended = false);
  // From now on every port access is written down in pc().Ports, afresh.
  void TracePorts() {
    if (!PortsSeen) PortsSeen = std::make_unique<PortLog>();
    PortsSeen->Count = 0;
    Machine->Ports = PortsSeen.get();
  }
  std::unique_ptr<PortLog> PortsSeen;
};

// A whole run of the program on the headless host with a script.
struct ScriptRun {
  int Status = -1;
  std::string Errors;
  std::map<std::string, std::string> Snapshots;
  std::unique_ptr<HeadlessHost> Host;
  std::unique_ptr<Pc> Machine;
  // Row r (0-based) of a text snapshot's characters, and its attribute bytes as hex.
  static std::string Row(const std::string& snapshot, int r);
  static std::string Attributes(const std::string& snapshot, int r);
  static uint8_t Attribute(const std::string& snapshot, int column, int row);  // 0-based
};
// With an out directory the snapshots are also written there as files.
ScriptRun RunScript(std::string_view script, const PcConfig& config = TestConfig(), const std::string& outDir = {});

// The characters of columns [from, from + count) of a row (0-based), as UTF-8.
std::string Slice(const std::string& row, int from, int count);

// A file of the source tree (README.md, ...), whole; empty when it cannot be read.
std::string ReadSourceFile(std::string_view relativePath);
