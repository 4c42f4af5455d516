/*
 * Lists the games announced on the local network, opening the listener on demand and leaving it
 * open between calls.
 */
#include "frontends/start/lan_games.h"

#include "netplay/packet.h"

namespace {

// A little over one round of announcements (four a second).
constexpr uint32_t FirstListenMs = 300;

}  // namespace

std::vector<LanGame> HeardLanGames(LanListener& listener) {
  std::string error;
  const bool opening = !listener.Open;
  if (opening && !StartListening(listener, error)) return {};
  // Only the call that opens the listener waits, for 300 ms; later ones pass 0.
  HearLan(listener, opening ? FirstListenMs : 0);
  std::vector<LanGame> games;
  for (const LanHost& h : LanHosts(listener)) {
    // Hosts with another network version are left out of the list.
    if (h.Version != NetVersion) continue;
    const std::string at = h.Address + ":" + std::to_string(h.Port);
    games.push_back(LanGame{h.Name.empty() ? h.Address : h.Name, at});
  }
  return games;
}

void StopHearingLanGames(LanListener& listener) {
  if (listener.Open) StopListening(listener);
}
