/*
 * Swaps the socket's IPv4 TTL and hands back the old one, so a caller can restore it.
 */
#include <netinet/in.h>
#include <sys/socket.h>

#include "transport/enet/socket_hops.h"

int SetSocketHops(ENetSocket socket, int hops) {
  int before = 0;
  socklen_t size = sizeof before;
  if (getsockopt(socket, IPPROTO_IP, IP_TTL, &before, &size) != 0) return -1;
  return setsockopt(socket, IPPROTO_IP, IP_TTL, &hops, sizeof hops) == 0 ? before : -1;
}
