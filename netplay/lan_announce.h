#pragma once
#include <cstddef>
#include <cstdint>

#include "netplay/packet.h"

// What a waiting host says to its own network a few times a second: "DMLA",
// the program's name, its network version, the host's player name and the
// port it waits on. Each text is a length byte and its bytes; nothing more
// follows. A datagram that is not exactly one such announcement is no host.
struct LanAnnouncement {
  static constexpr size_t MaxProgram = 16;
  char Program[MaxProgram + 1] = {};
  char Version[Packet::MaxVersion + 1] = {};
  char Name[MaxPlayerNameBytes + 1] = {};  // empty: the host gave none
  uint16_t Port = 0;
};

inline constexpr char LanProgram[] = "dredmole";
constexpr size_t MaxAnnouncementBytes = 4 + 3 + LanAnnouncement::MaxProgram + Packet::MaxVersion + MaxPlayerNameBytes + 2;
// How often a waiting host announces itself, and how long a host not heard since counts as gone.
constexpr uint32_t LanAnnounceEveryMs = 250, LanForgetMs = 3000;

// Whether a subnet holding `address` (IPv4, host order) hears announcements:
// private and link-local networks only (10/8, 172.16/12, 192.168/16,
// 169.254/16, 100.64/10), so that no announcement goes to a public address.
bool PrivateNetwork(uint32_t address);

// This program's own announcement for a host waiting on `port` as `name` (one that breaks the rule goes as none).
LanAnnouncement OwnAnnouncement(uint16_t port, const char* version, const std::string& name);
bool ReadAnnouncement(const uint8_t* data, size_t size, LanAnnouncement& out);
// Bytes written to `out` (at least MaxAnnouncementBytes long).
size_t WriteAnnouncement(const LanAnnouncement& a, uint8_t* out);
