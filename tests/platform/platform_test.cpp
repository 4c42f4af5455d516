// The emulated PC's devices and services as the program relies on them.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "support/platform_machine.h"

namespace {

// A BIOS keystroke as INT 16h hands it over: character, then scan code.
struct KeyPress {
  uint8_t Char = 0;
  uint8_t Scan = 0;
  friend constexpr bool operator==(KeyPress, KeyPress) = default;
};
// Stands for an empty buffer; it must differ from each pair the tests expect, or a real key would
// look like none.
constexpr KeyPress NoKey{0xDB, 0xDB};

// INT 16h AH=01h looks without removing and sets the zero flag on an empty buffer; AH=00h then
// takes the key. Peeking first matters because AH=00h waits for a key when there is none.
KeyPress ReadBiosKey(Pc& pc) {
  Registers r;
  r.SetAH(0x01);
  Intr(pc, 0x16, r);
  if (r.Zero()) return NoKey;
  r.SetAH(0x00);
  Intr(pc, 0x16, r);
  return KeyPress{r.AL(), r.AH()};
}

TEST(Random, SameSeedSameSequenceAndBounds) {
  RandomSource a, b;
  SeedRandom(a, 0x12345678);
  SeedRandom(b, 0x12345678);
  for (int i = 0; i < 1000; ++i) {
    const int16_t x = Random(a, 462);
    ASSERT_EQ(x, Random(b, 462));
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 462);
  }
  // A bound of 1, of 0 or below 0 leaves no choice but 0.
  EXPECT_EQ(Random(a, 0), 0);
  EXPECT_EQ(Random(a, -7), 0);
  EXPECT_EQ(Random(a, 1), 0);
}

TEST(Random, EveryValueComesUp) {
  RandomSource r;
  SeedRandom(r, 1);
  int counts[5] = {};
  for (int i = 0; i < 5000; ++i) ++counts[Random(r, 5)];
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

TEST(Heap, BlocksLieBackToBackUntilMemoryRunsOut) {
  DosHeap h;
  InitHeap(h, 1200);
  FarPtr a, b, c;
  ASSERT_TRUE(HeapGetMem(h, 512, a));
  ASSERT_TRUE(HeapGetMem(h, 512, b));
  EXPECT_EQ(b.Linear(), a.Linear() + 512);
  // 1200 - 2 * 512 = 176 bytes are left, too few for a third block of 512.
  EXPECT_EQ(HeapMaxAvail(h), 176u);
  EXPECT_FALSE(HeapGetMem(h, 512, c));
}

struct BiosKeyCase {
  const char* What;
  std::vector<uint8_t> Bytes;
  KeyPress Expected;
};

class BiosKeys : public testing::TestWithParam<BiosKeyCase> {};

TEST_P(BiosKeys, TranslateToCharacterAndScan) {
  PlatformMachine m;
  // The whole sequence, releases included, is handled before the key is read, so the result shows
  // the modifiers as they stood when the key's own byte came in.
  for (uint8_t b : GetParam().Bytes) EnqueueScanByte(m.pc().Keyboard, b);
  ServiceInterrupts(m.pc());
  EXPECT_EQ(ReadBiosKey(m.pc()), GetParam().Expected) << GetParam().What;
}

// Function keys change their scan code with the modifier: F1 gives 54h with Shift, and Ctrl+F2 and
// Ctrl+F3 give 5Fh and 60h. Ctrl with a letter gives its place in the alphabet, so Ctrl+c is 3.
INSTANTIATE_TEST_SUITE_P(
    Keys, BiosKeys,
    testing::Values(BiosKeyCase{"a", {0x1E, 0x9E}, {'a', 0x1E}},
                    BiosKeyCase{"Shift+a", {0x2A, 0x1E, 0x9E, 0xAA}, {'A', 0x1E}},
                    BiosKeyCase{"Esc", {0x01, 0x81}, {27, 0x01}},
                    BiosKeyCase{"F1", {0x3B, 0xBB}, {0, 0x3B}},
                    BiosKeyCase{"Shift+F1", {0x2A, 0x3B, 0xBB, 0xAA}, {0, 0x54}},
                    BiosKeyCase{"Ctrl+F2", {0x1D, 0x3C, 0xBC, 0x9D}, {0, 0x5F}},
                    BiosKeyCase{"Alt+F10", {0x38, 0x44, 0xC4, 0xB8}, {0, 0x71}},
                    BiosKeyCase{"right Ctrl+F3", {0xE0, 0x1D, 0x3D, 0xBD, 0xE0, 0x9D}, {0, 0x60}},
                    BiosKeyCase{"grey up", {0xE0, 0x48, 0xE0, 0xC8}, {0, 0x48}},
                    BiosKeyCase{"keypad Enter", {0xE0, 0x1C, 0xE0, 0x9C}, {13, 0x1C}},
                    BiosKeyCase{"Enter", {0x1C, 0x9C}, {13, 0x1C}},
                    BiosKeyCase{"Ctrl+c", {0x1D, 0x2E, 0xAE, 0x9D}, {3, 0x2E}}));

TEST(BiosKeyboard, ShiftFlagsFollowCtrlAndAlt) {
  PlatformMachine m;
  // The low four bits are right Shift 1, left Shift 2, Ctrl 4 and Alt 8, so Ctrl with Alt reads
  // 0Ch.
  const auto flags = [&] { return m.pc().Mem.Byte(Address::ShiftFlags) & 0x0F; };
  m.Press(0x1D);
  m.Press(0x38);
  EXPECT_EQ(flags(), 0x0C);
  m.Press(0x1D, true);   // right Ctrl as well
  m.Release(0x1D);       // left Ctrl up: right still holds Ctrl
  EXPECT_EQ(flags(), 0x0C);
  m.Release(0x1D, true);
  m.Release(0x38);
  EXPECT_EQ(flags(), 0x00);
}

TEST(BiosKeyboard, BufferHoldsFifteenKeysAndDropsTheRest) {
  PlatformMachine m;
  for (int i = 0; i < 20; ++i) m.Tap(0x1E);
  int keys = 0;
  while (ReadBiosKey(m.pc()) != NoKey) ++keys;
  // The buffer is a ring of sixteen places, one of which stays free so that full and empty differ.
  EXPECT_EQ(keys, 15);
}

// A routine that reads a byte after an F0h prefix on its own must get the next byte.
void ReadTwice(Pc& pc, void* context) {
  auto* seen = static_cast<std::vector<uint8_t>*>(context);
  const uint8_t b = InPort(pc, 0x60);
  seen->push_back(b);
  // Pulsing bit 7 of port 61h acknowledges the byte; reading the port first keeps its other bits
  // as they were. The second data read below depends on this having been done.
  auto ack = [&] {
    OutPort(pc, 0x61, InPort(pc, 0x61) | 0x80);
    OutPort(pc, 0x61, InPort(pc, 0x61) & 0x7F);
  };
  ack();
  if (b == 0xF0) {
    seen->push_back(InPort(pc, 0x60));
    ack();
  }
  OutPort(pc, 0x20, 0x20);
}

void IgnoreEverything(Pc&, void*) {}

TEST(KeyboardController, AcknowledgeLetsTheNextByteIn) {
  PlatformMachine m;
  std::vector<uint8_t> seen;
  Registers r;
  const FarPtr routine = RegisterInterruptRoutine(m.pc(), &ReadTwice, &seen);
  r.SetAH(0x25);
  r.SetAL(9);
  r.DS = routine.Segment;
  r.DX = routine.Offset;
  Intr(m.pc(), 0x21, r);
  for (uint8_t b : {0x11, 0xF0, 0x20, 0x91}) EnqueueScanByte(m.pc().Keyboard, b);
  ServiceInterrupts(m.pc());
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x11, 0xF0, 0x20, 0x91}));
  // F0h and 20h are taken in one interrupt, so four bytes end in three end-of-interrupt commands.
  EXPECT_EQ(m.pc().EndOfInterrupts, 3u);
}

TEST(KeyboardController, ARoutineThatNeverReadsDoesNotStall) {
  PlatformMachine m;
  const FarPtr routine = RegisterInterruptRoutine(m.pc(), &IgnoreEverything, nullptr);
  // Writes vector 9 straight into the table at byte 36, offset before segment, without going
  // through DOS.
  m.pc().Mem.SetWord(4 * 9, routine.Offset);
  m.pc().Mem.SetWord(4 * 9 + 2, routine.Segment);
  for (int i = 0; i < 5; ++i) EnqueueScanByte(m.pc().Keyboard, 0x1E);
  ServiceInterrupts(m.pc());
  EXPECT_EQ(m.pc().Keyboard.QueueCount, 0);
  EXPECT_FALSE(m.pc().Keyboard.LatchFresh);
}

TEST(Timer, TickCountFollowsTheClockAtThePitRate) {
  PlatformMachine m;  // 12:00:00.00
  // Needs 64 bits: 43200 seconds times a rate of about 1.19 million is near 51 billion.
  const uint32_t noon = uint32_t(uint64_t(12) * 3600 * PitHz / PitUnitsPerTick);
  ServiceInterrupts(m.pc());
  EXPECT_EQ(m.pc().Mem.Dword(Address::TickCount), noon);
  // The five units past the 18th tick must not count as another one.
  m.Host->Clock = 18 * PitUnitsPerTick + 5;
  ServiceInterrupts(m.pc());
  EXPECT_EQ(m.pc().Mem.Dword(Address::TickCount), noon + 18);
}

TEST(Timer, ReleaseWakesAtTheNextTick) {
  PlatformMachine m;
  const PitTime next = NextTickTime(m.pc());
  const uint16_t before = m.pc().Mem.Word(Address::TickCount);
  ReleaseTimeSlice(m.pc());
  EXPECT_EQ(m.Host->Clock, next);
  // The cast keeps the difference 1 even if the low word wraps from FFFFh to 0.
  EXPECT_EQ(uint16_t(m.pc().Mem.Word(Address::TickCount) - before), 1);
}

TEST(Dos, DateAndTimeFromTheClock) {
  PcConfig config = TestConfig();
  // One second on from 23:59:59.50 is 00:00:00.50, which carries through minute, hour, day and
  // month to 1 June.
  config.Clock = DateTime{1991, 5, 31, 23, 59, 59, 50};
  PlatformMachine m(config);
  m.Host->Clock = PitFromMilliseconds(1000);  // past midnight
  Registers r;
  r.SetAH(0x2A);
  Intr(m.pc(), 0x21, r);
  EXPECT_EQ(r.CX, 1991);
  EXPECT_EQ(r.DH(), 6);
  EXPECT_EQ(r.DL(), 1);
  EXPECT_EQ(r.AL(), 6);  // a Saturday
  r.SetAH(0x2C);
  Intr(m.pc(), 0x21, r);
  EXPECT_EQ(r.CH(), 0);
  EXPECT_EQ(r.CL(), 0);
  EXPECT_EQ(r.DH(), 0);
  EXPECT_EQ(r.DL(), 50);
}

// The random seed is the time typed with --clock, to the hundredth.
TEST(Dos, TimeAtStartIsTheClockGiven) {
  for (uint8_t hundredths = 0; hundredths < 100; ++hundredths) {
    PcConfig config = TestConfig();
    config.Clock = DateTime{1992, 3, 14, 13, 27, 41, hundredths};
    PlatformMachine m(config);
    Registers r;
    r.SetAH(0x2C);
    Intr(m.pc(), 0x21, r);
    EXPECT_EQ(r.CH(), 13);
    EXPECT_EQ(r.CL(), 27);
    EXPECT_EQ(r.DH(), 41);
    EXPECT_EQ(r.DL(), hundredths);
  }
}

TEST(Dos, VectorsReadBackAsSet) {
  PlatformMachine m;
  Registers r;
  r.SetAH(0x35);
  r.SetAL(9);
  Intr(m.pc(), 0x21, r);
  EXPECT_EQ((FarPtr{r.ES, r.BX}), BiosKeyboardRoutine);
  // AL must still hold 9 here, as it names the vector for AH=25h too.
  r.SetAH(0x25);
  r.DS = 0x1234;
  r.DX = 0x5678;
  Intr(m.pc(), 0x21, r);
  EXPECT_EQ(GetInterruptVector(m.pc(), 9), (FarPtr{0x1234, 0x5678}));
}

void Record(Pc& pc, void* context) {
  static_cast<std::string*>(context)->push_back(char('0' + pc.Exit.Count));
}

TEST(ExitChain, LatestHandlerRunsFirstAndEachOnce) {
  PlatformMachine m;  // the PC registers one handler of its own
  std::string order;
  AddExitHandler(m.pc(), &Record, &order);
  AddExitHandler(m.pc(), &Record, &order);
  RunExitChain(m.pc());
  RunExitChain(m.pc());
  // With the PC's own handler the count starts at 3 and is lowered before each call, so the two
  // records read 2, then 1; the second run finds nothing left.
  EXPECT_EQ(order, "21");
}

TEST(Speaker, ToneFollowsDivisorAndGateBits) {
  PlatformMachine m;
  Pc& pc = m.pc();
  OutPort(pc, 0x43, 0xB6);
  // 5000 Hz gives divisor 238, low byte first as B6h demands; the real tone is 1193181 / 238,
  // about 5013 Hz, hence the tolerance of 15.
  OutPort(pc, 0x42, uint8_t(1193181 / 5000));
  OutPort(pc, 0x42, uint8_t((1193181 / 5000) >> 8));
  EXPECT_EQ(SpeakerToneMilliHz(pc.Speaker), 0u);
  // Bits 0 and 1 together, timer gate and speaker data, let the tone out. Loading the divisor
  // before they were set made no setting, so the count below is 2.
  OutPort(pc, 0x61, InPort(pc, 0x61) | 3);
  EXPECT_NEAR(double(SpeakerToneMilliHz(pc.Speaker)) / 1000, 5000, 15);
  OutPort(pc, 0x61, InPort(pc, 0x61) & 0xFC);
  EXPECT_EQ(SpeakerToneMilliHz(pc.Speaker), 0u);
  EXPECT_EQ(SettingsMade(pc.Speaker), 2u);  // on, then off
}

}  // namespace
