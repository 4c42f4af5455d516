/*
 * Joins the IPv4 addresses of this machine's interfaces, loopback included, into one
 * comma-separated string, empty if they cannot be read.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include "netplay/net_link.h"

std::string LocalAddresses() {
  std::string out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface may have no address at all.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
    if (!out.empty()) out += ", ";
    out += text;
  }
  freeifaddrs(list);
  return out;
}
