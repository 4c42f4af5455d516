#pragma once
#include <string>
#include <vector>

// A game waiting on this network, as its announcement told it.
struct LanGame {
  std::string Name;     // the host's player name, or its address
  std::string Address;  // ADDRESS:PORT, as --join takes it
};

// The games heard on this network so far; empty until the program listens for
// announcements (then the launcher lists what it hears).
std::vector<LanGame> HeardLanGames();
