/*
 * Collects broadcast addresses from the system's interface list, keeping IPv4 interfaces that are
 * up, can broadcast and have a private address.
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <arpa/inet.h>
#include <netinet/in.h>

#include "netplay/lan_announce.h"
#include "transport/enet/lan_broadcast.h"

std::vector<uint32_t> SubnetBroadcasts() {
  std::vector<uint32_t> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !i->ifa_broadaddr) continue;
      if (!(i->ifa_flags & IFF_BROADCAST) || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
      const uint32_t own = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
      // PrivateNetwork takes host order, while the stored address stays in network order.
      if (PrivateNetwork(ntohl(own)))
        out.push_back(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
    }
    freeifaddrs(list);
  }
  // Also reached when getifaddrs fails, so the result is never empty.
  if (out.empty()) out.push_back(0xFFFFFFFFu);
  return out;
}
