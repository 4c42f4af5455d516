// The meeting server's ENet side on loopback against connection floods: forged
// requests from many addresses, more connections from one address than it
// takes, and the server's goodbye when it stops. Floods come from 127.0.0.x
// only, a bounded number of datagrams each.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "tests/server/server_thread.h"

namespace {

using namespace meet;

// ENet's request for a connection as any ENet program sends it, from a source that never answers.
std::vector<uint8_t> ConnectRequest(uint16_t theirPeer, uint32_t connectId) {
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
  c.channelCount = htonl(Channels);
  c.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
  c.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
  c.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
  c.connectID = connectId;
  std::memcpy(d.data() + 4, &c, sizeof c);
  return d;
}

// `perAddress` forged requests from each of `addresses` sources 127.0.0.2 on, a few at a time.
void Forge(uint16_t port, int addresses, int perAddress, std::mt19937& random) {
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> sockets;
  for (int a = 0; a < addresses; ++a) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + uint32_t(a));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockets.push_back(fd);
  }
  for (int round = 0; round < perAddress; ++round) {
    for (int fd : sockets) {
      const std::vector<uint8_t> d = ConnectRequest(uint16_t(random() % ENET_PROTOCOL_MAXIMUM_PEER_ID), random());
      sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
    }
    // The server's socket holds a few hundred datagrams: let it take them.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int fd : sockets) close(fd);
}

struct Outcome {
  int Connected = 0, Silent = 0;
  std::vector<uint32_t> Reasons;  // disconnect data of each connection that ended
};

struct EnetFloods : ::testing::Test {
  static constexpr uint16_t Port = 28263;
  ServerThread Server;
  std::mt19937 Random{7};
  void SetUp() override {
    ASSERT_EQ(enet_initialize(), 0);
    Server.Start(Port);
    // The server may still be starting.
    for (int tries = 0; tries < 5 && Connect(1).Connected == 0; ++tries) {
    }
  }
  void TearDown() override {
    Server.Stop();
    enet_deinitialize();
  }
  // `count` programs connecting from 127.0.0.1 at once, served until each connected or ended, or five seconds.
  Outcome Connect(int count, const std::function<void(ENetHost*)>& whenConnected = nullptr) {
    ENetHost* host = enet_host_create(nullptr, size_t(count), Channels, 0, 0);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = Port;
    for (int i = 0; i < count; ++i) enet_host_connect(host, &to, Channels, 0);
    Outcome out;
    std::vector<int> state(size_t(count), 0);  // 0 waiting, 1 connected, 2 ended
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool told = false;
    while (std::chrono::steady_clock::now() < giveUp) {
      ENetEvent e;
      while (enet_host_service(host, &e, 10) > 0) {
        const size_t i = size_t(e.peer - host->peers);
        if (e.type == ENET_EVENT_TYPE_CONNECT) state[i] = 1;
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) state[i] = 2, out.Reasons.push_back(e.data);
        if (e.packet) enet_packet_destroy(e.packet);
      }
      int waiting = 0, connected = 0;
      for (int s : state) waiting += s == 0, connected += s == 1;
      if (waiting == 0 && whenConnected && !told) whenConnected(host), told = true;
      if (waiting == 0 && (!whenConnected || connected == 0)) break;
    }
    for (int s : state) out.Connected += s == 1, out.Silent += s == 0;
    for (size_t i = 0; i < host->peerCount; ++i) enet_peer_disconnect_now(&host->peers[i], 0);
    enet_host_destroy(host);
    return out;
  }
};

TEST_F(EnetFloods, ForgedRequestsFromManyAddressesLeaveRoomForRealClients) {
  // More requests than the server has places, twenty from each source.
  Forge(Port, 210, 20, Random);
  Outcome real = Connect(1);
  EXPECT_EQ(real.Connected, 1) << "no place left for a real client";
  Forge(Port, 210, 20, Random);
  real = Connect(4);
  EXPECT_EQ(real.Connected, 4);
}

TEST_F(EnetFloods, EveryConnectionTurnedAwayHearsWhy) {
  const Outcome out = Connect(50);
  EXPECT_EQ(out.Connected, int(Limits{}.PerAddress));
  EXPECT_EQ(out.Silent, 0) << "connections dropped without a word";
  for (uint32_t why : out.Reasons) EXPECT_EQ(why, uint32_t(Refusal::FromAddress));
}

TEST_F(EnetFloods, AStoppingServerSaysGoodbyeToEveryConnection) {
  const Outcome out = Connect(3, [&](ENetHost*) { StopServer = true; });
  EXPECT_EQ(out.Connected, 0) << "a connection not told the server stopped";
  ASSERT_EQ(out.Reasons.size(), 3u);
  for (uint32_t why : out.Reasons) EXPECT_EQ(why, uint32_t(Refusal::Stopping));
}

}  // namespace
