// The web host's pieces that run natively: its CRC-32 (zlib's, for replay
// files), its pads' and touch controls' mapping and its URL parameters.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "session/held_keys.h"
#include "frontends/web/web_options.h"
#include "frontends/web/web_pads.h"
#include "frontends/web/web_touch.h"

// Checks three native pieces of the web host against known answers. The checksum is compared with
// zlib's own result over the same bytes. For the pads, each test builds a runner and a PC, passes
// a bit mask to SetPadControls and reads back the scan codes left in the keyboard's queue. The
// parameter tests pass flat name and value lists to the parser, then look at the options it filled
// in or the message it gave.
uint32_t WebCrc32(uint32_t crc, const uint8_t* data, size_t size);

TEST(WebCrc32, IsZlibsOverChainedPieces) {
  std::vector<uint8_t> data(1000);
  // The product alone repeats every 256 bytes; the shifted term adds 32 from one such block to the
  // next, so the blocks differ.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131 + (i >> 3));
  // Cuts at 0 and 1000 leave one piece empty, and 999 leaves a single byte for the second call.
  for (const size_t cut : {size_t(0), size_t(1), size_t(37), size_t(999), size_t(1000)}) {
    const uint32_t zlib = uint32_t(crc32(crc32(0, data.data(), uInt(cut)), data.data() + cut, uInt(data.size() - cut)));
    EXPECT_EQ(WebCrc32(WebCrc32(0, data.data(), cut), data.data() + cut, data.size() - cut), zlib) << cut;
  }
  EXPECT_EQ(WebCrc32(0, nullptr, 0), uint32_t(crc32(0, nullptr, 0)));
}

namespace {

// Drains the ring from its head, wrapping at QueueSize, so a later call returns only bytes queued
// since this one.
std::vector<uint8_t> Queued(KeyboardController& k) {
  std::vector<uint8_t> bytes;
  while (k.QueueCount > 0) {
    bytes.push_back(k.Queue[k.QueueHead]);
    k.QueueHead = uint16_t((k.QueueHead + 1) % KeyboardController::QueueSize);
    --k.QueueCount;
  }
  return bytes;
}

// A runner and a PC for the pads to send through.
struct PadMachine {
  HeadlessHost Host;
  // Takes Host by reference, so Host has to be declared, and thus constructed, first.
  Pc Machine{Host, PcConfig{}};
  WebPads Pads;
  bool Set(int index, uint32_t bits, bool paused, PitTime at) {
    Host.Clock = at;
    return SetPadControls(Pads, Host, Machine, index, bits, paused);
  }
  std::vector<uint8_t> Sent() { return Queued(Machine.Keyboard); }
};

}  // namespace

TEST(WebPads, FirstDrivesBlueSecondGreenLaterOnlyStartAndBack) {
  struct Case {
    int Index;
    uint32_t Bits;
    std::vector<uint8_t> Bytes;
  };
  const Case cases[] = {
      {0, 1u << PadUp, {0x11}},                          // W
      {0, 1u << PadFire, {0x1D}},                        // LCtrl
      {1, 1u << PadLeft, {0xE0, 0x4B}},                  // Left
      {1, 1u << PadFire, {0x1C}},                        // Enter
      {2, (1u << PadUp) | (1u << PadStart), {0x3B}},  // a third pad: F1 only
      {3, 1u << PadBack, {0x01}},                        // Esc
      {4, 1u << PadStart, {}},                           // no such place
  };
  for (const Case& c : cases) {
    PadMachine m;
    m.Set(c.Index, c.Bits, false, 0);
    EXPECT_EQ(m.Sent(), c.Bytes) << c.Index << " " << c.Bits;
  }
  // The pads go to the tanks people at this machine play: here only GREEN's.
  PadMachine computerBlue;
  computerBlue.Host.Route.Seats.Tank[0] = SeatHolder::Computer;
  computerBlue.Set(0, 1u << PadLeft, false, 0);
  EXPECT_EQ(computerBlue.Sent(), (std::vector<uint8_t>{0xE0, 0x4B}));
}

TEST(WebPads, LetGoSendsTheBreakAndPausedTakesNoPress) {
  PadMachine m;
  m.Set(0, 1u << PadRight, false, 0);
  m.Set(0, 0, false, 10 * TapHold);
  EXPECT_EQ(m.Sent(), (std::vector<uint8_t>{0x20, 0xA0}));
  m.Set(0, 1u << PadRight, true, 20 * TapHold);
  EXPECT_TRUE(m.Sent().empty());
}

// A seat's touch controls are its own keys, in the keys' order: both
// players at once, each diagonally and firing, make what the keys make.
TEST(WebTouch, EachSeatHoldsItsOwnKeys) {
  PadMachine m;
  WebTouch touch;
  const auto set = [&](int seat, uint32_t bits, bool paused, PitTime at) {
    m.Host.Clock = at;
    return SetTouchControls(touch, m.Host, m.Machine, seat, bits, paused);
  };
  EXPECT_TRUE(set(0, 1u | 8u | 16u, false, 0));  // up, right, fire
  EXPECT_TRUE(set(1, 1u | 4u | 16u, false, 0));  // up, left, fire
  EXPECT_EQ(m.Sent(), (std::vector<uint8_t>{0x11, 0x20, 0x1D, 0xE0, 0x48, 0xE0, 0x4B, 0x1C}));
  set(0, 16u, false, 10 * TapHold);  // the stick let go, fire still held
  set(1, 0, false, 10 * TapHold);
  EXPECT_EQ(m.Sent(), (std::vector<uint8_t>{0x91, 0xA0, 0xE0, 0xC8, 0xE0, 0xCB, 0x9C}));
  EXPECT_FALSE(set(1, 2u, true, 20 * TapHold));  // paused: no new press
  EXPECT_FALSE(set(2, 1u, false, 20 * TapHold));  // no such seat
  EXPECT_EQ(m.Sent(), (std::vector<uint8_t>{}));
  LetGoOfTouch(touch);
  EXPECT_FALSE(set(0, 0, false, 30 * TapHold));  // forgotten: nothing more to let go of
}

namespace {

// The count passed on is of strings, not pairs: two parameters make 4.
bool Parse(std::vector<const char*> nameValues, WebOptions& out, std::string& error) {
  return ParseWebParameters(int(nameValues.size()), nameValues.data(), out, error);
}

}  // namespace

TEST(WebOptions, ReplayPauseAndQuittingScripts) {
  WebOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"replay", "/x.dmr", "pauseonblur", "0"}, options, error)) << error;
  EXPECT_EQ(options.Host.ReplayPath, "/x.dmr");
  EXPECT_FALSE(options.PauseOnBlur);
  // Each parse gets its own options, so nothing set by an earlier one carries over.
  WebOptions quits;
  ASSERT_TRUE(Parse({"script", "wait 10 ms\nquit"}, quits, error)) << error;
  EXPECT_FALSE(quits.HoldAtScriptEnd);
  WebOptions holds;
  ASSERT_TRUE(Parse({"script", "wait 10 ms"}, holds, error)) << error;
  EXPECT_TRUE(holds.HoldAtScriptEnd);
}

TEST(WebOptions, MessagesNameTheUrlParameters) {
  const struct {
    std::vector<const char*> Given;
    const char* Said;
  } cases[] = {
      {{"adapter", "--vga"}, "unknown adapter '--vga'"},
      {{"adapter", "--memory"}, "unknown adapter '--memory'"},
      {{"replay", "x.dmr", "computer", "blue"}, "replay cannot be used with computer, host or join"},
      {{"replay", "x.dmr", "clock", "1992-03-14 12:00:00.00"}, "replay takes the adapter, memory and clock from its file"},
      {{"memory", "lots"}, "memory takes a number of bytes from 0 to "},
      {{"volume", "200"}, "volume takes a percentage from 0 to 100"},
  };
  for (const auto& c : cases) {
    WebOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.Given, options, error));
    EXPECT_EQ(error.rfind(c.Said, 0), 0u) << error;
  }
}

TEST(WebOptions, RoomsOnAMeetingServerAsOnTheCommandLine) {
  std::string error;
  WebOptions join, watch, host, bad;
  ASSERT_TRUE(Parse({"join", "abc2345@127.0.0.1:28000"}, join, error)) << error;
  EXPECT_EQ(join.Host.MeetCode, "abc2345");
  EXPECT_EQ(join.Host.MeetServer, "127.0.0.1");
  EXPECT_EQ(join.Host.MeetPort, 28000);
  EXPECT_FALSE(join.Host.NetHost);
  ASSERT_TRUE(Parse({"watch", "ABC2345@example.org"}, watch, error)) << error;
  EXPECT_TRUE(watch.Host.Watch);
  // Without a colon and number after the server, the port is the default.
  EXPECT_EQ(watch.Host.MeetPort, meet::DefaultPort);
  ASSERT_TRUE(Parse({"host", "@example.org:4000"}, host, error)) << error;
  EXPECT_TRUE(host.Host.NetHost);
  EXPECT_EQ(host.Host.MeetServer, "example.org");
  // 70000 does not fit in 16 bits and would wrap to 4464, so the range has to be checked before
  // any narrowing.
  EXPECT_FALSE(Parse({"join", "ABC2345@example.org:70000"}, bad, error));
  EXPECT_NE(error.find("a port is a number from 1 to 65535"), std::string::npos) << error;
  // A value that looks like an option is still the parameter's value, and refused with a message.
  WebOptions dash;
  EXPECT_FALSE(Parse({"host", "-h"}, dash, error));
  EXPECT_NE(error.find("a port is a number"), std::string::npos) << error;
}
