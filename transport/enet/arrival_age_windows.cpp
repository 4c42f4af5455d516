#include "netplay/enet_link.h"

// Winsock keeps no arrival stamp for a datagram: the measure includes the wait to be read.
uint32_t LastArrivalMsAgo(const NetLink&) { return 0; }
