/*
 * Swaps the socket's IPv4 TTL through Winsock, returning the old value for a later restore.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "transport/enet/socket_hops.h"

int SetSocketHops(ENetSocket socket, int hops) {
  DWORD before = 0;
  int size = sizeof before;
  if (getsockopt(socket, IPPROTO_IP, IP_TTL, reinterpret_cast<char*>(&before), &size) != 0) return -1;
  // Winsock takes this option as a DWORD passed by char pointer.
  const DWORD next = DWORD(hops);
  return setsockopt(socket, IPPROTO_IP, IP_TTL, reinterpret_cast<const char*>(&next), sizeof next) == 0 ? int(before)
                                                                                                          : -1;
}
