// Servers of one community: a named server's codes start with its name, a
// room of another's name is answered with that server's address, and the
// peers file that says where they are is read line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_harness.h"
#include "server/community.h"

namespace {

using namespace harness;

Community Trio() {
  Community g;
  g.Own = 'B';
  g.Peers = {Peer{'A', "a.example.org", 27970}, Peer{'C', "10.0.0.3", 4000}};
  return g;
}

TEST(Community, ANamedServersCodesStartWithItsName) {
  Server s;
  s.Rooms.Group = Trio();
  for (uint32_t i = 1; i <= 40; ++i) {
    const std::string code = OpenRoom(s, s.Connect(i));
    EXPECT_EQ(code[0], 'B') << code;
    for (char c : code) EXPECT_TRUE(IsCodeChar(c)) << code;
  }
}

TEST(Community, ARoomOfAnotherServerIsAnsweredWithWhereItIs) {
  Server s;
  s.Rooms.Group = Trio();
  const ConnId joiner = s.Connect(7), watcher = s.Connect(8);
  s.Say(joiner, Of(Type::Join, "CXK4M7P"));
  std::vector<Message> heard = s.Heard(joiner);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Kind, Type::Moved);
  EXPECT_STREQ(heard[0].Code, "CXK4M7P");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(heard[0].Bytes), heard[0].Size), "10.0.0.3");
  EXPECT_EQ(heard[0].Theirs.Port, 4000);
  EXPECT_TRUE(s.Out.Closed.count(joiner)) << "it asks there, not here";
  s.Say(watcher, Of(Type::Watch, "A234567"));
  heard = s.Heard(watcher);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Kind, Type::Moved);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(heard[0].Bytes), heard[0].Size), "a.example.org");
  EXPECT_EQ(s.Rooms.Count.Redirects, 2u);
  EXPECT_EQ(s.Rooms.Addresses[7].Wrong, 0u) << "the room's own server judges the code";
}

TEST(Community, CodesOfThisServerOrOfNoneAreGuessesHere) {
  Server s;
  s.Rooms.Group = Trio();
  const std::string code = OpenRoom(s, s.Connect(1));
  std::string wrong = code;
  wrong[3] = wrong[3] == '2' ? '3' : '2';
  for (const std::string& asked : {wrong, std::string("DDDDDDD")}) {
    const ConnId c = s.Connect(9);
    s.Say(c, Of(Type::Join, asked.c_str()));
    EXPECT_EQ(RefusalIn(s.Heard(c)), Refusal::WrongCode) << asked;
  }
  EXPECT_EQ(s.Rooms.Addresses[9].Wrong, 2u);
  const ConnId joiner = s.Connect(2);
  s.Say(joiner, Of(Type::Join, code.c_str()));
  EXPECT_EQ(s.Heard(joiner).at(0).Kind, Type::Paired);
}

TEST(Community, AServerWithoutANameKeepsEveryCode) {
  Server s;
  Community g = Trio();
  g.Own = 0;
  s.Rooms.Group = g;
  const ConnId c = s.Connect(9);
  s.Say(c, Of(Type::Join, "CXK4M7P"));
  EXPECT_EQ(RefusalIn(s.Heard(c)), Refusal::WrongCode);
  EXPECT_EQ(s.Rooms.Count.Redirects, 0u);
}

TEST(Community, PeersFilesAreReadLineByLine) {
  std::vector<Peer> peers;
  std::string error;
  ASSERT_TRUE(ReadPeers("# the community\n\nA a.example.org\nb 10.0.0.2:4000  # this one\r\n  C c-3.example.org:27971\n",
                        'B', peers, error))
      << error;
  ASSERT_EQ(peers.size(), 2u) << "its own line is passed over";
  EXPECT_EQ(peers[0].Name, 'A');
  EXPECT_EQ(peers[0].Address, "a.example.org");
  EXPECT_EQ(peers[0].Port, DefaultPort);
  EXPECT_EQ(peers[1].Name, 'C');
  EXPECT_EQ(peers[1].Address, "c-3.example.org");
  EXPECT_EQ(peers[1].Port, 27971);
  struct Case {
    const char* Text;
    const char* Error;
  };
  for (const Case& c : {Case{"A a.example.org\nO o.example.org\n", "2: a server's name is one of"},
                        Case{"AB a.example.org\n", "1: a server's name is one of"},
                        Case{"A a.example.org\nA b.example.org\n", "2: the name A is given twice"},
                        Case{"B b.example.org\nB c.example.org\n", "2: the name B is given twice"},
                        Case{"A a.example.org:0\n", "1: a port is a number"},
                        Case{"A a.example.org:99999\n", "1: a port is a number"},
                        Case{"A\n", "1: a line is NAME ADDRESS[:PORT]"},
                        Case{"A a.example.org extra\n", "1: a line is NAME ADDRESS[:PORT]"},
                        Case{"A a\x1b[2J.org\n", "1: a line is NAME ADDRESS[:PORT]"}}) {
    peers = {Peer{'Z', "kept", 1}};
    EXPECT_FALSE(ReadPeers(c.Text, 'B', peers, error)) << c.Text;
    EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Text << ": " << error;
    EXPECT_EQ(peers.size(), 1u) << "a bad file changes nothing";
  }
  EXPECT_FALSE(LoadPeers("/nonexistent/peers", 'B', peers, error));
  EXPECT_NE(error.find("/nonexistent/peers: cannot be read"), std::string::npos) << error;
}

TEST(Community, MovedReadsBackAsWrittenAndRefusesStrangeAddresses) {
  Message m = Of(Type::Moved, "CXK4M7P");
  const std::string where = "c.example.org";
  m.Bytes = reinterpret_cast<const uint8_t*>(where.data());
  m.Size = where.size();
  m.Theirs.Port = 27971;
  uint8_t bytes[MaxMessageBytes];
  const size_t n = WriteMessage(m, bytes);
  ASSERT_NE(n, 0u);
  Message back;
  ASSERT_TRUE(ReadMessage(bytes, n, back));
  EXPECT_EQ(back.Kind, Type::Moved);
  EXPECT_STREQ(back.Code, "CXK4M7P");
  EXPECT_EQ(back.Theirs.Port, 27971);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Bytes), back.Size), where);
  bytes[n - 3] = '/';
  EXPECT_FALSE(ReadMessage(bytes, n, back)) << "only a name or a dotted quad";
  EXPECT_FALSE(ReadMessage(bytes, 4 + CodeLength + 2, back)) << "an address is needed";
  m.Theirs.Port = 0;
  EXPECT_EQ(WriteMessage(m, bytes), 0u);
}

}  // namespace
