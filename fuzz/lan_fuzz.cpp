// Any datagram into the reader of games announced on this network: no crash;
// what it accepts is exactly what the writer makes of it, with texts that
// follow their rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "netplay/lan_announce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LanAnnouncement a;
  if (!ReadAnnouncement(data, size, a)) return 0;
  if (a.Port == 0 || a.Program[0] == 0 || a.Version[0] == 0 || !ValidPlayerName(a.Name)) std::abort();
  uint8_t again[MaxAnnouncementBytes];
  const size_t n = WriteAnnouncement(a, again);
  if (n != size || std::memcmp(again, data, size) != 0) std::abort();
  return 0;
}
