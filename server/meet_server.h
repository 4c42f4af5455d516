#pragma once
#include <cstdint>
#include <string>

#include "server/meet_core.h"

namespace meet {

struct ServerSetup {
  uint16_t Port = DefaultPort;
  Limits Limit;
  bool Quiet = false;  // no line per room on stderr
  Community Group;     // its name and the other servers of its community, if any
  // The counters page (Prometheus text at /metrics); port 0 for none.
  std::string MetricsAddress = "127.0.0.1";
  uint16_t MetricsPort = 0;
};

// Serves rooms on one thread until `stopped` says so (it is asked at least
// every hundredth of a second). Returns 0, or 1 with `error` saying why it could not start.
int RunServer(const ServerSetup& setup, bool (*stopped)(), std::string& error);

}  // namespace meet
