// A waiting host's announcement: what the writer makes reads back the same,
// and anything else, or one cut short or run on, is no host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "netplay/lan_announce.h"

namespace {

std::vector<uint8_t> Written(const LanAnnouncement& a) {
  std::vector<uint8_t> out(MaxAnnouncementBytes);
  out.resize(WriteAnnouncement(a, out.data()));
  return out;
}

TEST(LanAnnouncement, ReadsBackAsWritten) {
  for (const char* name : {"", "Ann", "\xc3\x89lise \xe6\x97\xa5\xe6\x9c\xac", "sixteen_chars_ok"}) {
    const LanAnnouncement a = OwnAnnouncement(28001, NetVersion, name);
    const std::vector<uint8_t> bytes = Written(a);
    LanAnnouncement b;
    ASSERT_TRUE(ReadAnnouncement(bytes.data(), bytes.size(), b)) << name;
    EXPECT_STREQ(b.Program, "dredmole");
    EXPECT_STREQ(b.Version, NetVersion);
    EXPECT_STREQ(b.Name, name);
    EXPECT_EQ(b.Port, 28001);
  }
  // A name that breaks the rule is not announced at all.
  EXPECT_STREQ(OwnAnnouncement(1, NetVersion, "tab\there").Name, "");
}

TEST(LanAnnouncement, AnythingElseIsNoHost) {
  const std::vector<uint8_t> good = Written(OwnAnnouncement(27960, "1.0.0+net4", "Ann"));
  struct Case {
    const char* What;
    size_t At;  // the byte changed, or the length kept
    int Value;  // -1: cut at At; -2: one more byte
  };
  const size_t name = 4 + 1 + 8 + 1 + 10;  // the name's length byte
  for (const Case& c : {Case{"another magic", 0, 'X'}, Case{"an empty program", 4, 0},
                        Case{"a version with a blank", 4 + 1 + 8 + 1 + 3, ' '},
                        Case{"a name with a control character", name + 2, 0x07},
                        Case{"a name past its datagram", name, 200}, Case{"port 0", good.size() - 2, 0},
                        Case{"cut short", good.size() - 1, -1}, Case{"cut in the name", name + 2, -1},
                        Case{"run on", 0, -2}}) {
    std::vector<uint8_t> bytes = good;
    if (c.Value == -1) bytes.resize(c.At);
    else if (c.Value == -2) bytes.push_back(0);
    else bytes[c.At] = uint8_t(c.Value);
    if (std::string(c.What) == "port 0") bytes[c.At + 1] = 0;
    LanAnnouncement a;
    EXPECT_FALSE(ReadAnnouncement(bytes.data(), bytes.size(), a)) << c.What;
  }
  LanAnnouncement a;
  EXPECT_FALSE(ReadAnnouncement(nullptr, 0, a));
}

TEST(LanAnnouncement, OnlyPrivateNetworksHearIt) {
  struct Case {
    uint32_t Address;
    bool Private;
  };
  for (const Case& c : {Case{0x0A4F0002, true}, Case{0xAC1F0001, true}, Case{0xAC200001, false},
                        Case{0xC0A80102, true}, Case{0xC0A90102, false}, Case{0xA9FE0A0A, true},
                        Case{0x64400001, true}, Case{0x64800001, false}, Case{0xCB007109, false},
                        Case{0x08080808, false}, Case{0x7F000001, false}})
    EXPECT_EQ(PrivateNetwork(c.Address), c.Private) << std::hex << c.Address;
}

}  // namespace
