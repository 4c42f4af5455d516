#pragma once
#include <cstdint>
#include <string>

#include "server/meet_core.h"

// The server's counters in the Prometheus text format, for its operator's
// own scraper (served on a port of its own, on loopback unless told otherwise).
namespace meet {

std::string MetricsText(const Core& core, uint64_t residentBytes);
// This process's resident memory (resident_bytes_posix.cpp, _windows.cpp); 0 when unknown.
uint64_t ResidentBytes();

}  // namespace meet
