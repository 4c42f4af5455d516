// The meeting server's ENet side on loopback against connection floods: forged
// requests from many addresses, more connections from one address than it
// takes, and the server's goodbye when it stops. Floods come from 127.0.0.x
// only, a bounded number of datagrams each.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "server/enet_gate.h"
#include "tests/server/forged_requests.h"
#include "tests/server/server_thread.h"

namespace {

using namespace meet;

struct Outcome {
  int Connected = 0, Silent = 0;
  std::vector<uint32_t> Reasons;  // disconnect data of each connection that ended
};

// Each test its own port: ctest runs them at once.
struct EnetFloods : ::testing::Test {
  explicit EnetFloods(uint16_t port) : Port(port) {}
  const uint16_t Port;
  ServerThread Server;
  std::mt19937 Random{7};
  void SetUp() override {
    ASSERT_EQ(enet_initialize(), 0);
    Server.Start(Port);
    // The server may still be starting: asked from an address no test counts.
    for (int tries = 0; tries < 5 && Connect(1, nullptr, "127.0.0.250").Connected == 0; ++tries) {
    }
  }
  void TearDown() override {
    Server.Stop();
    enet_deinitialize();
  }
  // `count` programs connecting from one address at once, served until each connected or ended, or five seconds.
  Outcome Connect(int count, const std::function<void(ENetHost*)>& whenConnected = nullptr,
                  const char* from = "127.0.0.1") {
    ENetAddress self{};
    enet_address_set_host(&self, from);
    ENetHost* host = enet_host_create(&self, size_t(count), Channels, 0, 0);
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

struct Forged : EnetFloods {
  Forged() : EnetFloods(28263) {}
};
struct Crowded : EnetFloods {
  Crowded() : EnetFloods(28264) {}
};
struct Stopping : EnetFloods {
  Stopping() : EnetFloods(28265) {}
};

TEST_F(Forged, FromManyAddressesLeaveRoomForRealClients) {
  // More requests than the server has places, twenty from each source.
  ASSERT_TRUE(Forge(Port, 210, 20, Random));
  Outcome real = Connect(1);
  EXPECT_EQ(real.Connected, 1) << "no place left for a real client";
  ASSERT_TRUE(Forge(Port, 210, 20, Random));
  real = Connect(4);
  EXPECT_EQ(real.Connected, 4);
}

TEST_F(Crowded, EveryConnectionTurnedAwayHearsWhy) {
  const Outcome out = Connect(50);
  EXPECT_EQ(out.Connected, int(Limits{}.PerAddress));
  EXPECT_EQ(out.Silent, 0) << "connections dropped without a word";
  for (uint32_t why : out.Reasons) EXPECT_EQ(why, uint32_t(Refusal::FromAddress));
}

TEST_F(Stopping, TheServerSaysGoodbyeToEveryConnection) {
  const Outcome out = Connect(3, [&](ENetHost*) { StopServer = true; });
  EXPECT_EQ(out.Connected, 0) << "a connection not told the server stopped";
  ASSERT_EQ(out.Reasons.size(), 3u);
  for (uint32_t why : out.Reasons) EXPECT_EQ(why, uint32_t(Refusal::Stopping));
}

// The gate and an ENet host on one thread, a program beside it: each step in turn.
struct NullOut : Outbox {
  void Send(ConnId, uint8_t, const uint8_t*, size_t, bool) override {}
  void Close(ConnId) override {}
  size_t Pending(ConnId) const override { return 0; }
  uint32_t RoundTripMs(ConnId) const override { return 1; }
};

TEST(EnetGate, ARequestAnsweredDuringAFloodNeedsNoPlaceUntilItsProgramAnswers) {
  constexpr uint16_t Port = 28268;
  ASSERT_EQ(enet_initialize(), 0);
  ENetAddress at{};
  enet_address_set_host(&at, "127.0.0.1");
  at.port = Port;
  ENetHost* server = enet_host_create(&at, 64, Channels, 0, 0);
  ASSERT_NE(server, nullptr);
  server->duplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
  NullOut out;
  Core rooms;
  Limits limits;
  limits.Connections = 64;
  StartCore(rooms, limits, out);
  EnetGate gate;
  StartGate(gate, rooms, server, 8);
  int connected = 0;
  auto serve = [&] {
    GatedEvent e;
    e.Gate = &gate;
    gate.Now += 10;
    while (enet_host_service(server, &e.Event, 0) > 0) {
      ReleaseHeld(gate);
      if (e.Event.type == ENET_EVENT_TYPE_CONNECT && e.Event.peer->address.host == at.host) ++connected;
      if (e.Event.packet) enet_packet_destroy(e.Event.packet);
    }
    ReleaseHeld(gate);
  };
  std::mt19937 random{3};
  ASSERT_TRUE(Forge(Port, 8, 2, random));  // the places for unanswered requests are taken
  serve();
  // A program asks; the server answers it; many more forged requests come before its answer.
  ENetHost* program = enet_host_create(nullptr, 1, Channels, 0, 0);
  enet_host_connect(program, &at, Channels, 0);
  enet_host_flush(program);
  serve();
  for (int burst = 0; burst < 6; ++burst) {
    ASSERT_TRUE(Forge(Port, 50, 1, random));
    serve();
  }
  for (int step = 0; step < 50 && connected == 0; ++step) {
    ENetEvent e;
    while (enet_host_service(program, &e, 1) > 0) {
    }
    serve();
  }
  EXPECT_EQ(connected, 1) << "the program lost its place to forged requests";
  size_t places = 0;
  for (size_t i = 0; i < server->peerCount; ++i) places += server->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
  EXPECT_LE(places, 9u) << "forged requests held more than their share";
  enet_host_destroy(program);
  enet_host_destroy(server);
  enet_deinitialize();
}

}  // namespace
