#pragma once
#include <cstdint>
#include <vector>

// The broadcast address of each private subnet this machine is on (network
// order, see PrivateNetwork), never the loopback's; the limited broadcast,
// which no router passes on, where the system lists none. One file per system.
std::vector<uint32_t> SubnetBroadcasts();
