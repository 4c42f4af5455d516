#pragma once
#include <enet/enet.h>

// Sets how many hops the socket's next datagrams may go; the old number, or -1
// where it cannot be set (then nothing changed). One file per system.
int SetSocketHops(ENetSocket socket, int hops);
