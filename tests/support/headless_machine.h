#pragma once
#include <memory>

#include "frontends/headless/headless_host.h"
#include "game/state/program.h"

// A fresh PC and program on a silent headless host whose waits just let the
// virtual clock run: for tests, benchmarks and fuzzers that call procedures directly.
struct HeadlessMachine {
  explicit HeadlessMachine(const PcConfig& config = PcConfig{});
  std::unique_ptr<HeadlessHost> Host;
  std::unique_ptr<Pc> Machine;
  std::unique_ptr<Program> Game;
};
