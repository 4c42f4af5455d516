#pragma once
#include <string>
#include <vector>

#include "netplay/lan_hosts.h"

// A game waiting on this network, as its announcement told it.
struct LanGame {
  std::string Name;     // the host's player name, or its address
  std::string Address;  // ADDRESS:PORT, as --join takes it
};

// The games of this version heard on this network so far, `listener` opened
// on the first call (which waits a little over one round of announcements);
// empty where the program cannot listen (the page, or the port held here).
std::vector<LanGame> HeardLanGames(LanListener& listener);
// Stops listening: a host on this machine needs the game's port.
void StopHearingLanGames(LanListener& listener);
