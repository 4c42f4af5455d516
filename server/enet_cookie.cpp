/*
 * Lets a connection request be answered while nothing about the asker is stored. SendCookie
 * derives a keyed check from the asker's address and peer number, the promised place and a coarse
 * clock, and sends it inside an ENet acceptance. ReadCookie recomputes that check from the echo
 * and recovers the place and both session numbers. BecomeRequest then overwrites the received
 * datagram with a connection request, so ENet itself sets up the place. StartCookies must fill the
 * key first, and sending and reading must use the same clock.
 */
#include "server/enet_cookie.h"

#include <algorithm>
#include <cstring>

#include "meet/meet_message.h"
#include "server/room_code.h"

namespace meet {
namespace {

// ReadCookie accepts a cookie in the epoch that made it and in the next one, so a cookie lasts
// between 16 and 32 seconds, depending on when in its epoch it was made.
constexpr uint64_t EpochMs = 16000;
// Bits 0 to 18 of a cookie are the check, bit 19 is the epoch's parity and bits 20 to 31 are the
// asker's peer number. The mask 0x7FFFF below must change with this width.
constexpr uint32_t CheckBits = 19;

// Both the xor-shifts and the odd multipliers can be undone, so different inputs give different
// outputs; zero stays zero.
uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The keyed check of one answer; its low bits go out, the next four choose the session numbers.
uint64_t Check(const CookieKey& key, const ENetAddress& to, uint16_t place, uint16_t theirPeer, uint64_t epoch) {
  // Host, port and place fill separate bits, so an echo from another port or for another place
  // gives another check.
  const uint64_t where = uint64_t(to.host) << 32 | uint64_t(to.port) << 16 | place;
  return Mix(key.Secret ^ Mix(where) ^ Mix(uint64_t(theirPeer) << 48 ^ epoch));
}

uint16_t Read16(const uint8_t* d) { return uint16_t(d[0] << 8 | d[1]); }

}  // namespace

// A new secret voids the cookies already sent, since ReadCookie recomputes them with the current
// one.
void StartCookies(CookieKey& key) { RandomBytes(reinterpret_cast<uint8_t*>(&key.Secret), sizeof key.Secret); }

void SendCookie(const CookieKey& key, ENetHost* host, const ENetProtocolConnect& request, uint16_t place,
                uint64_t nowMs) {
  const uint16_t theirPeer = ENET_NET_TO_HOST_16(request.outgoingPeerID) & ENET_PROTOCOL_MAXIMUM_PEER_ID;
  const uint64_t epoch = nowMs / EpochMs;
  const uint64_t h = Check(key, host->receivedAddress, place, theirPeer, epoch);
  // For example, peer number 5, epoch 3 and check 0x1234 give 0x00581234: 0x0058 leaves as the
  // sent time and 0x1234 as the sequence number.
  const uint32_t cookie = uint32_t(theirPeer) << 20 | uint32_t(epoch & 1) << CheckBits | uint32_t(h & 0x7FFFF);
  uint8_t d[4 + sizeof(ENetProtocolVerifyConnect)];
  const uint16_t header = theirPeer | uint16_t(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
  d[0] = uint8_t(header >> 8), d[1] = uint8_t(header);
  d[2] = uint8_t(cookie >> 24), d[3] = uint8_t(cookie >> 16);
  // What ENet answers a request with, from the request itself.
  ENetProtocolVerifyConnect v{};
  // The acknowledge flag here and the sent-time flag in the header are both needed: without
  // either, ENet's client would not echo the two fields.
  v.header.command = uint8_t(ENET_PROTOCOL_COMMAND_VERIFY_CONNECT) | uint8_t(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
  v.header.channelID = 0xFF;
  v.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(uint16_t(cookie));
  v.outgoingPeerID = ENET_HOST_TO_NET_16(place);
  v.incomingSessionID = uint8_t(h >> CheckBits & 3);
  v.outgoingSessionID = uint8_t(h >> (CheckBits + 2) & 3);
  const uint32_t mtu = std::clamp<uint32_t>(ENET_NET_TO_HOST_32(request.mtu), ENET_PROTOCOL_MINIMUM_MTU,
                                            ENET_PROTOCOL_MAXIMUM_MTU);
  v.mtu = ENET_HOST_TO_NET_32(std::min<uint32_t>(mtu, host->mtu));
  v.windowSize = ENET_HOST_TO_NET_32(std::clamp<uint32_t>(ENET_NET_TO_HOST_32(request.windowSize),
                                                          ENET_PROTOCOL_MINIMUM_WINDOW_SIZE,
                                                          ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE));
  v.channelCount = ENET_HOST_TO_NET_32(
      std::min<uint32_t>(ENET_NET_TO_HOST_32(request.channelCount), uint32_t(host->channelLimit)));
  v.incomingBandwidth = ENET_HOST_TO_NET_32(host->incomingBandwidth);
  v.outgoingBandwidth = ENET_HOST_TO_NET_32(host->outgoingBandwidth);
  // Copied without swapping, as they are in network order already. ENet's client compares these
  // and the connectID with what it asked for, and drops the connection on a difference.
  v.packetThrottleInterval = request.packetThrottleInterval;
  v.packetThrottleAcceleration = request.packetThrottleAcceleration;
  v.packetThrottleDeceleration = request.packetThrottleDeceleration;
  v.connectID = request.connectID;
  std::memcpy(d + 4, &v, sizeof v);
  ENetBuffer b;
  b.data = d;
  b.dataLength = sizeof d;
  enet_socket_send(host->socket, &host->receivedAddress, &b, 1);
}

bool ReadCookie(const CookieKey& key, const ENetHost* host, uint64_t nowMs, Cookie& out) {
  const uint8_t* d = host->receivedData;
  const size_t n = host->receivedDataLength;
  if (n < 2) return false;
  const uint16_t peerId = Read16(d);
  const uint16_t place = peerId & ENET_PROTOCOL_MAXIMUM_PEER_ID;
  const size_t header = peerId & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 4 : 2;
  // The place must still be free: in a taken one, the datagram belongs to the connection there and
  // is left to ENet.
  if (place >= host->peerCount || host->peers[place].state != ENET_PEER_STATE_DISCONNECTED ||
      (peerId & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || n < header + sizeof(ENetProtocolAcknowledge))
    return false;
  ENetProtocolAcknowledge a;
  std::memcpy(&a, d + header, sizeof a);
  if ((a.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_ACKNOWLEDGE || a.header.channelID != 0xFF)
    return false;
  const uint32_t cookie = uint32_t(ENET_NET_TO_HOST_16(a.receivedSentTime)) << 16 |
                          ENET_NET_TO_HOST_16(a.receivedReliableSequenceNumber);
  uint64_t epoch = nowMs / EpochMs;
  // Parity tells which of two epochs made the cookie. Made at 15 s (epoch 0) and read at 20 s
  // (epoch 1), it steps back to 0; read at 33 s (epoch 2), the parity agrees again but the check
  // is made with 2 and fails.
  if ((epoch & 1) != (cookie >> CheckBits & 1)) --epoch;
  const uint16_t theirPeer = uint16_t(cookie >> 20);
  const uint64_t h = Check(key, host->receivedAddress, place, theirPeer, epoch);
  const uint8_t theirs = uint8_t(h >> (CheckBits + 2) & 3);
  // The session number in the datagram's header must match too, adding two bits to the nineteen of
  // the check.
  if ((h & 0x7FFFF) != (cookie & 0x7FFFF) || uint8_t(peerId >> ENET_PROTOCOL_HEADER_SESSION_SHIFT & 3) != theirs)
    return false;
  out.Place = place;
  out.TheirPeer = theirPeer;
  out.Ours = uint8_t(h >> CheckBits & 3);
  out.Theirs = theirs;
  return true;
}

void BecomeRequest(ENetHost* host, const Cookie& c) {
  // ENet numbers a new connection's sessions one past the place's last ones, and past a clash.
  ENetPeer& p = host->peers[c.Place];
  // With Ours 2, the place is set to 3 and the request carries 1: ENet adds one, gets 2, sees no
  // clash with 3 and keeps the promised number. Theirs works the same way.
  p.outgoingSessionID = uint8_t((c.Ours + 1) & 3);
  p.incomingSessionID = uint8_t((c.Theirs + 1) & 3);
  uint8_t* d = host->receivedData;
  const uint16_t header = uint16_t(ENET_PROTOCOL_MAXIMUM_PEER_ID) | uint16_t(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
  d[0] = uint8_t(header >> 8), d[1] = uint8_t(header), d[2] = d[3] = 0;
  ENetProtocolConnect r{};
  r.header.command = uint8_t(ENET_PROTOCOL_COMMAND_CONNECT) | uint8_t(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
  r.header.channelID = 0xFF;
  r.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
  r.outgoingPeerID = ENET_HOST_TO_NET_16(c.TheirPeer);
  r.incomingSessionID = uint8_t((c.Ours + 3) & 3);
  r.outgoingSessionID = uint8_t((c.Theirs + 3) & 3);
  // The first request was not kept, so what the cookie does not carry is filled from the host's
  // settings and ENet's defaults.
  r.mtu = ENET_HOST_TO_NET_32(host->mtu);
  r.windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  r.channelCount = ENET_HOST_TO_NET_32(uint32_t(host->channelLimit));
  r.packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  r.packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  r.packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  r.connectID = uint32_t(c.TheirPeer) << 16 | c.Place;
  std::memcpy(d + 4, &r, sizeof r);
  // An acknowledgement is shorter than a connection request, so ENet would find the request cut
  // off if the old length stayed.
  host->receivedDataLength = 4 + sizeof r;
}

}  // namespace meet
