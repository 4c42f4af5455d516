#include "transport/enet/lan_broadcast.h"

// The limited broadcast, which no router passes on, out of the interface the system picks.
std::vector<uint32_t> SubnetBroadcasts() { return {0xFFFFFFFFu}; }
