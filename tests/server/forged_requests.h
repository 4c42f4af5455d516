#pragma once
// Forged ENet connection requests, from loopback sources 127.0.0.2 on only.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "meet/meet_message.h"

// ENet's request for a connection as any ENet program sends it, from a source that never answers.
inline std::vector<uint8_t> ConnectRequest(uint16_t theirPeer, uint32_t connectId) {
  std::vector<uint8_t> d(4 + sizeof(ENetProtocolConnect));
  const uint16_t header = uint16_t(ENET_PROTOCOL_MAXIMUM_PEER_ID) | uint16_t(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
  d[0] = uint8_t(header >> 8), d[1] = uint8_t(header);
  ENetProtocolConnect c{};
  c.header.command = uint8_t(ENET_PROTOCOL_COMMAND_CONNECT) | uint8_t(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
  c.header.channelID = 0xFF;
  c.header.reliableSequenceNumber = htons(1);
  c.outgoingPeerID = htons(theirPeer);
  c.incomingSessionID = c.outgoingSessionID = 0xFF;
  c.mtu = htonl(ENET_HOST_DEFAULT_MTU);
  c.windowSize = htonl(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
  c.channelCount = htonl(meet::Channels);
  c.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  c.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  c.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  c.connectID = connectId;
  std::memcpy(d.data() + 4, &c, sizeof c);
  return d;
}

// `perAddress` forged requests from each of `addresses` sources 127.0.0.2 on, a few at a time.
inline bool Forge(uint16_t port, int addresses, int perAddress, std::mt19937& random) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> sockets;
  if (addresses > 250) return false;  // 127.0.0.2 to 127.0.0.251
  for (int a = 0; a < addresses; ++a) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + uint32_t(a));
    sockets.push_back(fd);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) addresses = 0;
  }
  for (int round = 0; addresses > 0 && round < perAddress; ++round) {
    for (int fd : sockets) {
      const std::vector<uint8_t> d = ConnectRequest(uint16_t(random() % ENET_PROTOCOL_MAXIMUM_PEER_ID), random());
      sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
    }
    // The server's socket holds a few hundred datagrams: let it take them.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int fd : sockets) close(fd);
  return addresses > 0;
}

