#pragma once
#include <cstdint>
#include <vector>

// The broadcast address of each subnet this machine is on (network order),
// never the loopback's; the limited broadcast where the system lists none.
// One file per system.
std::vector<uint32_t> SubnetBroadcasts();
