// The page hears no games on its network: a browser has no broadcast.
#include "netplay/lan_hosts.h"

namespace {

bool NotOnAPage(std::string& error) {
  error = "a page cannot find games on its network; use a meeting server";
  return false;
}

}  // namespace

bool StartAnnouncing(LanAnnouncer&, const LanAnnouncement&, std::string& error) { return NotOnAPage(error); }
void AnnounceIfDue(LanAnnouncer&) {}
void StopAnnouncing(LanAnnouncer&) {}
bool StartListening(LanListener&, std::string& error) { return NotOnAPage(error); }
void HearLan(LanListener&, uint32_t) {}
std::vector<LanHost> LanHosts(const LanListener&) { return {}; }
void StopListening(LanListener&) {}
bool FindLanHost(uint32_t, const char*, LanHost&, std::string& error) { return NotOnAPage(error); }
