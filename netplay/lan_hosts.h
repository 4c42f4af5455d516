#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "netplay/lan_announce.h"

// Games on this network. A waiting host announces itself by broadcast to its
// own subnets only (one hop, never a routed address) on the game's port; a
// listener hears the hosts on the networks its machine is on. Natively over
// ENet's sockets; the page has neither.

// A host heard: where it waits, and what it said.
struct LanHost {
  std::string Address;  // the dotted quad the announcement came from
  uint16_t Port = 0;
  std::string Name, Version;
  uint32_t AgeMs = 0;  // since it was last heard
};

struct LanAnnouncer {
  uint64_t Socket = 0;
  bool Open = false;
  uint8_t Bytes[MaxAnnouncementBytes] = {};
  size_t Size = 0;
  uint32_t LastMs = 0;
};

// Opens the socket that says `what` to every subnet of this machine.
bool StartAnnouncing(LanAnnouncer& a, const LanAnnouncement& what, std::string& error);
// Says it again once LanAnnounceEveryMs have passed since the last time.
void AnnounceIfDue(LanAnnouncer& a);
void StopAnnouncing(LanAnnouncer& a);

struct LanListener {
  static constexpr size_t MostHosts = 32;  // a flood of forged hosts keeps only this many
  struct Heard {
    uint32_t Ip = 0;  // network order, as ENet keeps it
    LanAnnouncement What;
    uint32_t FirstMs = 0, LastMs = 0;
  };
  uint64_t Socket = 0;
  bool Open = false;
  std::vector<Heard> Hosts;
};

// Listens on the game's port beside any other listener on this machine. A host
// waiting on this machine holds that port itself: stop listening before hosting.
bool StartListening(LanListener& l, std::string& error);
// Takes every announcement that has arrived, waiting up to `waitMs` for one.
void HearLan(LanListener& l, uint32_t waitMs);
// The hosts heard within LanForgetMs, in the order they were first heard.
std::vector<LanHost> LanHosts(const LanListener& l);
void StopListening(LanListener& l);

// --join lan: listens up to `waitMs` for a host of `version`, the first one
// heard; false with `error` saying why when none was (or only other versions).
bool FindLanHost(uint32_t waitMs, const char* version, LanHost& found, std::string& error);
