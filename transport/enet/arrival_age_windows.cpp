#include "transport/enet/enet_transport.h"

// Winsock keeps no arrival stamp for a datagram: the measure includes the wait to be read.
uint32_t EnetTransport::LastArrivalMsAgo() const { return 0; }
