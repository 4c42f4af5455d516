/*
 * Formats the operator's lines and holds them to a rate. LogLine first lets FlushLog close a
 * second that is over, then sends the line or counts it as suppressed; the caller passes the time
 * in.
 */
#include "server/server_log.h"

#include <cstdarg>
#include <cstdio>

#include "server/ipv6_key.h"

namespace meet {
namespace {

constexpr uint64_t SecondMs = 1000;

void Emit(ServerLog& log, const std::string& line) {
  if (log.Write) log.Write(line);
}

}  // namespace

void FlushLog(ServerLog& log, uint64_t now) {
  // A new second starts at the first call after the old one ran out, not on a fixed grid.
  if (now - log.SecondAt < SecondMs) return;
  if (log.Suppressed != 0) Emit(log, "dredmole: " + std::to_string(log.Suppressed) + " lines suppressed");
  log.SecondAt = now;
  log.InSecond = 0;
  log.Suppressed = 0;
}

void LogLine(ServerLog& log, uint64_t now, const char* format, ...) {
  if (!log.Write) return;
  FlushLog(log, now);
  if (log.InSecond >= log.PerSecond) {
    ++log.Suppressed;
    return;
  }
  ++log.InSecond;
  // A longer text is cut to 255 characters.
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Emit(log, std::string("dredmole: ") + text);
}

std::string AddressText(uint32_t ip) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
  char text[32];
  if (IsIpv6Key(ip))
    std::snprintf(text, sizeof text, "IPv6 network #%07x", unsigned(((b[0] & 0x0F) << 24) | b[1] << 16 | b[2] << 8 | b[3]));
  else
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

}  // namespace meet
