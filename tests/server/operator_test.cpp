// What the meeting server tells its operator: a line an event, held to a
// rate, naming rooms by number and never by code; and its counters page.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core_harness.h"
#include "server/ipv6_key.h"
#include "server/metrics.h"
#include "server/server_log.h"

namespace {

using namespace harness;

TEST(ServerLog, HoldsLinesToARateAndSaysHowManyItLeftOut) {
  ServerLog log;
  log.PerSecond = 3;
  std::vector<std::string> lines;
  log.Write = [&](const std::string& l) { lines.push_back(l); };
  for (int i = 0; i < 10; ++i) LogLine(log, 5000 + uint64_t(i), "line %d", i);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "dredmole: line 2");
  FlushLog(log, 5999);
  EXPECT_EQ(lines.size(), 3u) << "the second is not over";
  FlushLog(log, 6000);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "dredmole: 7 lines suppressed");
  LogLine(log, 6500, "again");
  FlushLog(log, 9000);
  ASSERT_EQ(lines.size(), 5u) << "nothing left out, nothing said";
  EXPECT_EQ(lines[4], "dredmole: again");
}

struct Logged : Server {
  std::vector<std::string> Lines;
  explicit Logged(Limits l = Limits{}) : Server(l) {
    Rooms.Log.PerSecond = 1000;
    Rooms.Log.Write = [this](const std::string& line) { Lines.push_back(line); };
  }
  bool Said(const std::string& text) const {
    for (const std::string& l : Lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(ServerLog, RoomsRefusalsAndCutOffsEachOneLineAndNoCode) {
  Logged s;
  const ConnId host = s.Connect(0x0100007F), joiner = s.Connect(0x0200007F);
  const std::string code = OpenRoom(s, host);
  EXPECT_TRUE(s.Said("dredmole: room 1 opened (1 open)")) << testing::PrintToString(s.Lines);
  std::string wrong = code;
  wrong[6] = wrong[6] == '2' ? '3' : '2';
  const ConnId guesser = s.Connect(0x0900000A);
  s.Say(guesser, Of(Type::Join, wrong.c_str()));
  EXPECT_TRUE(s.Said("refused 10.0.0.9: wrong_code"));
  s.Say(joiner, Of(Type::Join, code.c_str()));
  s.Say(joiner, [] {
    Message m = Of(Type::Path);
    m.Flag = 1;
    return m;
  }());
  const ConnId third = s.Connect(0x0300007F);
  s.Say(third, Of(Type::Join, code.c_str()));
  EXPECT_TRUE(s.Said("refused 127.0.0.3: full"));
  s.Now += 42000;
  Disconnected(s.Rooms, host, s.Now);
  Disconnected(s.Rooms, joiner, s.Now);
  EXPECT_TRUE(s.Said("dredmole: room 1 ended after 42 s (direct, 0 watching)"));
  for (int i = 0; i < 12; ++i) {
    const ConnId c = s.Connect(0x0800000A);
    if (c == NoConn) break;
    s.Say(c, Of(Type::Join, wrong.c_str()));
    s.Pass(20000);
    Disconnected(s.Rooms, c, s.Now);
  }
  EXPECT_TRUE(s.Said("cut off 10.0.0.8 for 600 s after 10 wrong codes"));
  for (const std::string& l : s.Lines) {
    EXPECT_EQ(l.find(code), std::string::npos) << l;
    EXPECT_EQ(l.find(wrong), std::string::npos) << l;
  }
}

// The samples of a counters page, by name with labels; every family is
// introduced by its HELP and TYPE lines before its first sample.
std::map<std::string, uint64_t> Samples(const std::string& text) {
  std::map<std::string, uint64_t> out;
  std::map<std::string, int> introduced;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first, second, third;
    words >> first >> second >> third;
    if (first == "#") {
      ++introduced[third];  // "# HELP name ...", "# TYPE name ..." 
      continue;
    }
    const std::string family = first.substr(0, first.find('{'));
    EXPECT_EQ(introduced[family], 2) << "no HELP and TYPE before " << line;
    out[first] = std::stoull(second);
  }
  return out;
}

TEST(Metrics, CountRoomsSeatsRefusalsAndRelayedBytesAsTheyChange) {
  Server s;
  std::map<std::string, uint64_t> m = Samples(MetricsText(s.Rooms, 12345));
  EXPECT_EQ(m["dredmole_rooms{way=\"waiting\"}"], 0u);
  EXPECT_EQ(m["process_resident_memory_bytes"], 12345u);
  const ConnId host = s.Connect(1), joiner = s.Connect(2), watcher = s.Connect(3), lost = s.Connect(4);
  const std::string code = OpenRoom(s, host);
  s.Say(lost, Of(Type::Join, "2222222"));
  m = Samples(MetricsText(s.Rooms, 0));
  EXPECT_EQ(m["dredmole_rooms{way=\"waiting\"}"], 1u);
  EXPECT_EQ(m["dredmole_rooms_opened_total"], 1u);
  EXPECT_EQ(m["dredmole_seats"], 1u);
  EXPECT_EQ(m["dredmole_lobby_connections"], 3u);
  EXPECT_EQ(m["dredmole_refusals_total{reason=\"wrong_code\"}"], 1u);
  EXPECT_EQ(m["dredmole_refusals_total{reason=\"full\"}"], 0u);
  s.Say(joiner, Of(Type::Join, code.c_str()));
  s.Say(joiner, Of(Type::Path));  // Flag 0: relayed
  s.Say(watcher, Of(Type::Watch, code.c_str()));
  const uint8_t datagram[5] = {1, 2, 3, 4, 5};
  Receive(s.Rooms, host, ChannelKeys, datagram, sizeof datagram, s.Now);
  Receive(s.Rooms, joiner, ChannelReliable, datagram, 3, s.Now);
  m = Samples(MetricsText(s.Rooms, 0));
  EXPECT_EQ(m["dredmole_rooms{way=\"relay\"}"], 1u);
  EXPECT_EQ(m["dredmole_rooms{way=\"waiting\"}"], 0u);
  EXPECT_EQ(m["dredmole_seats"], 2u);
  EXPECT_EQ(m["dredmole_spectators"], 1u);
  EXPECT_EQ(m["dredmole_relayed_bytes_total"], 8u);
  EXPECT_EQ(m["dredmole_relayed_datagrams_total"], 2u);
  Disconnected(s.Rooms, host, s.Now);
  Disconnected(s.Rooms, joiner, s.Now);
  m = Samples(MetricsText(s.Rooms, 0));
  EXPECT_EQ(m["dredmole_rooms{way=\"ended\"}"], 1u) << "its spectator is still there";
  EXPECT_EQ(m["dredmole_rooms_ended_total"], 1u);
}

TEST(Ipv6Key, APageCountsByItsNetworkAndAMappedOneAsIpv4) {
  const uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 0, 0, 9};
  EXPECT_EQ(Ipv6Key(mapped), 0x0900000Au);
  EXPECT_FALSE(IsIpv6Key(Ipv6Key(mapped)));
  const uint8_t a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
  uint8_t sameNet[16], otherNet[16];
  std::memcpy(sameNet, a, 16);
  sameNet[15] = 0x77;
  sameNet[9] = 0x42;
  std::memcpy(otherNet, a, 16);
  otherNet[7] = 3;
  EXPECT_EQ(Ipv6Key(a), Ipv6Key(sameNet));
  EXPECT_NE(Ipv6Key(a), Ipv6Key(otherNet));
  EXPECT_TRUE(IsIpv6Key(Ipv6Key(a)));
  EXPECT_EQ(AddressText(Ipv6Key(a)).rfind("IPv6 network #", 0), 0u);
}

}  // namespace
