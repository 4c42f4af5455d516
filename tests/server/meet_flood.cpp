// A bounded flood against a meeting server on loopback, for the shell tests:
//   meet_flood forge PORT ADDRESSES PER_ADDRESS   forged connection requests from 127.0.0.2 on
//   meet_flood hold PORT COUNT SECONDS            COUNT connections from 127.0.0.1, held for SECONDS
// Prints what it did; exit status 0, or 1 when it could not.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/server/forged_requests.h"

namespace {

int Hold(uint16_t port, int count, int seconds) {
  if (enet_initialize() != 0) return 1;
  ENetHost* host = enet_host_create(nullptr, size_t(count), meet::Channels, 0, 0);
  ENetAddress to{};
  enet_address_set_host(&to, "127.0.0.1");
  to.port = port;
  for (int i = 0; i < count; ++i) enet_host_connect(host, &to, meet::Channels, 0);
  int connected = 0;
  const enet_uint32 began = enet_time_get();
  while (enet_time_get() - began < enet_uint32(seconds) * 1000) {
    ENetEvent e;
    if (enet_host_service(host, &e, 100) <= 0) continue;
    if (e.type == ENET_EVENT_TYPE_CONNECT && ++connected == count) std::printf("held %d\n", connected), std::fflush(stdout);
    if (e.type == ENET_EVENT_TYPE_DISCONNECT) --connected;
    if (e.packet) enet_packet_destroy(e.packet);
  }
  enet_host_destroy(host);
  enet_deinitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: meet_flood forge PORT ADDRESSES PER_ADDRESS | hold PORT COUNT SECONDS\n");
    return 1;
  }
  const uint16_t port = uint16_t(std::atoi(argv[2]));
  const int a = std::atoi(argv[3]), b = std::atoi(argv[4]);
  if (std::strcmp(argv[1], "hold") == 0 && a >= 1 && a <= 64 && b >= 1 && b <= 60) return Hold(port, a, b);
  std::mt19937 random{uint32_t(port)};
  if (std::strcmp(argv[1], "forge") == 0 && b >= 1 && b <= 40 && Forge(port, a, b, random)) {
    std::printf("forged %d requests from %d addresses\n", a * b, a);
    return 0;
  }
  std::fprintf(stderr, "meet_flood: nothing done (at most 250 addresses, 40 each; 64 held for 60 s)\n");
  return 1;
}
