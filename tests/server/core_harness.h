#pragma once
// The meeting server's core without a network, for tests: connections are
// numbers, time is a number, and what the server says is kept per connection.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/meet_core.h"

namespace harness {

using namespace meet;
struct Sent {
  uint8_t Channel;
  std::vector<uint8_t> Bytes;
};

struct FakeOut : Outbox {
  std::map<ConnId, std::vector<Sent>> To;
  std::set<ConnId> Closed;
  void Send(ConnId c, uint8_t channel, const uint8_t* data, size_t size, bool) override {
    EXPECT_NE(c, NoConn) << "sent to nobody";
    To[c].push_back(Sent{channel, std::vector<uint8_t>(data, data + size)});
  }
  void Close(ConnId c) override { Closed.insert(c); }
  size_t Pending(ConnId c) const override {
    EXPECT_NE(c, NoConn);
    return 0;
  }
  uint32_t RoundTripMs(ConnId c) const override {
    EXPECT_NE(c, NoConn);
    return 7;
  }
};

struct Server {
  FakeOut Out;
  Core Rooms;
  uint64_t Now = 1000;
  explicit Server(Limits l = Limits{}) { StartCore(Rooms, l, Out); }

  ConnId Connect(uint32_t ip, uint16_t port = 4000) {
    Refusal why{};
    return Accept(Rooms, Endpoint{ip, port}, false, Now, why);
  }
  void Say(ConnId c, Message m) {
    uint8_t bytes[MaxMessageBytes];
    const size_t n = WriteMessage(m, bytes);
    ASSERT_NE(n, 0u);
    Receive(Rooms, c, ChannelMeet, bytes, n, Now);
  }
  // Everything the server said to `c` since the last look.
  std::vector<Message> Heard(ConnId c) {
    std::vector<Message> out;
    for (Sent& s : Out.To[c]) {
      Message m;
      if (s.Channel == ChannelMeet && ReadMessage(s.Bytes.data(), s.Bytes.size(), m)) out.push_back(m);
    }
    Kept.push_back(std::move(Out.To[c]));  // the messages point into these bytes
    Out.To[c].clear();
    return out;
  }
  std::vector<std::vector<Sent>> Kept;
  void Pass(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 100) {
      Now += 100;
      Tick(Rooms, Now);
    }
  }
};

inline Message Of(Type t, const char* code = nullptr) {
  Message m;
  m.Kind = t;
  if (code) std::memcpy(m.Code, code, CodeLength + 1);
  return m;
}

inline Refusal RefusalIn(const std::vector<Message>& heard) {
  for (const Message& m : heard)
    if (m.Kind == Type::Refused) return Refusal(m.Flag);
  return Refusal{};
}

// A host with an open room; its code.
inline std::string OpenRoom(Server& s, ConnId host) {
  s.Say(host, Of(Type::Open));
  const std::vector<Message> heard = s.Heard(host);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Kind, Type::Opened);
  return heard[0].Code;
}

}  // namespace harness
