#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Lines for the server's operator, one an event, without a time (the journal
// adds it). At most PerSecond lines go out in a second; the rest are counted
// and said in one line when the next second begins.
namespace meet {

struct ServerLog {
  uint32_t PerSecond = 10;
  std::function<void(const std::string& line)> Write;  // empty: say nothing
  uint64_t SecondAt = 0;
  uint32_t InSecond = 0;
  uint32_t Suppressed = 0;
};

void LogLine(ServerLog& log, uint64_t now, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Says how many lines were left out once their second is over.
void FlushLog(ServerLog& log, uint64_t now);
// An address as the log shows it: a dotted quad, or a page's IPv6 network.
std::string AddressText(uint32_t ip);

}  // namespace meet
