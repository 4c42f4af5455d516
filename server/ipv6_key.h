#pragma once
#include <cstdint>

// The server counts senders by a 32-bit IPv4 address. A page over IPv6 counts
// by its /64 network (one home's, or one host's at a provider), hashed into
// 240.0.0.0/4, where no IPv4 sender can be; an IPv4-mapped one counts as IPv4.
namespace meet {

// In network order, as Endpoint keeps it.
uint32_t Ipv6Key(const uint8_t (&address)[16]);
bool IsIpv6Key(uint32_t ip);

}  // namespace meet
