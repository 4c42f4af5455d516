#pragma once
#include <enet/enet.h>

#include <cstdint>

// A connection request answered without a place, in the manner of TCP's SYN
// cookies: the answer is ENet's own acceptance, naming a free place and
// carrying a keyed check in the two fields every ENet program echoes in its
// acknowledgement (the sequence number and the sent time). Only a program at
// the request's address sees the answer, so only it can echo the check; then
// the place is given as if it had asked just now. A program needs nothing of
// this: it connects as it always does, one round trip later.
namespace meet {

struct CookieKey {
  uint64_t Secret = 0;
};

struct Cookie {
  uint16_t Place = 0;      // ours, as promised
  uint16_t TheirPeer = 0;  // the program's own number for this connection
  uint8_t Ours = 0, Theirs = 0;  // the session numbers each side stamps its datagrams with
};

void StartCookies(CookieKey& key);
// Answers the request just received (host->receivedData) with `place`.
void SendCookie(const CookieKey& key, ENetHost* host, const ENetProtocolConnect& request, uint16_t place,
                uint64_t nowMs);
// Whether the datagram just received is the acknowledgement of a cookie of
// ours, made within the last half minute.
bool ReadCookie(const CookieKey& key, const ENetHost* host, uint64_t nowMs, Cookie& out);
// Turns the datagram just received into the request it answers, for ENet to
// give its place; `place` must be the first free one and carry the session numbers.
void BecomeRequest(ENetHost* host, const Cookie& c);

}  // namespace meet
