// The program's own keyboard routine: the held-key table, what it does to the
// BIOS while it is in place, and how it hands vector 9 back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/input/key_handler.h"
#include "game/state/keyboard_state.h"
#include "support/harness.h"
#include "support/port_trace.h"

namespace {

// Scan codes of the keys used here.
constexpr uint8_t W = 0x11, A = 0x1E, D = 0x20, LCtrl = 0x1D, Enter = 0x1C, Up = 0x48, Right = 0x4D;
constexpr uint8_t LShift = 0x2A, LAlt = 0x38;

// Lists the entries in ascending scan code, whatever the order of pressing, so expected lists must
// be sorted by code: W, Enter, LCtrl, D is 11h, 1Ch, 1Dh, 20h.
std::vector<int> Held(const Program& p) {
  std::vector<int> held;
  for (int i = 0; i < 128; ++i)
    if (p.Keyboard.KeyDown[i] != 0) held.push_back(i);
  return held;
}

// Queues all the bytes before any interrupt is serviced, so the second byte of a pair such as F0h
// 1Eh is already there when the routine wants it.
void Feed(TestMachine& m, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) EnqueueScanByte(m.pc().Keyboard, b);
  ServiceInterrupts(m.pc());
}

// Function 01h only looks: the zero flag is set when the buffer is empty, and a waiting key stays
// in it.
bool BiosKeyWaiting(Pc& pc) {
  Registers r;
  r.SetAH(0x01);
  Intr(pc, 0x16, r);
  return !r.Zero();
}

// Function 00h removes the key and waits for one if there is none, so check BiosKeyWaiting first.
KeyPress ReadBiosKey(Pc& pc) {
  Registers r;
  r.SetAH(0x00);
  Intr(pc, 0x16, r);
  return KeyPress{r.AL(), r.AH()};
}

// DOS function 25h points the vector numbered in AL at DS:DX. It bypasses InstallKeyboard, so the
// program's saved vector and its installed flag do not change.
void PointVectorNineAt(Pc& pc, FarPtr routine) {
  Registers r;
  r.SetAH(0x25);
  r.SetAL(9);
  r.DS = routine.Segment;
  r.DX = routine.Offset;
  Intr(pc, 0x21, r);
}

uint8_t ShiftFlags(const Pc& pc) { return pc.Mem.Byte(Address::ShiftFlags); }

// Bytes go in as the keyboard would send them; Held is the expected result in ascending scan code.
struct TableCase {
  const char* What;
  std::vector<uint8_t> Bytes;
  std::vector<int> Held;
};

class KeyDownTable : public testing::TestWithParam<TableCase> {};

TEST_P(KeyDownTable, HoldsExactlyTheKeysThatAreDown) {
  TestMachine m;
  InstallKeyboard(m.p());
  Feed(m, GetParam().Bytes);
  EXPECT_EQ(Held(m.p()), GetParam().Held) << GetParam().What;
}

// A break code is the make code with bit 7 set. E0h is handled as such a break, of entry 60h (96),
// and the byte after it is then taken on its own, which is why grey and keypad keys share entries.
// F0h differs: it consumes the next byte, so after 70h, F0h, W entry 70h stays held.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyDownTable,
    testing::Values(
        TableCase{"make codes set their entries", {W, D, 0x00, 0x7F}, {0x00, W, D, 0x7F}},
        TableCase{"a break clears only its own key", {W, D, A, 0x80 | D}, {W, A}},
        TableCase{"a break of a key not down changes nothing", {W, 0x80 | A}, {W}},
        TableCase{"FFh clears every entry", {W, D, Up, Enter, 0x7F, 0xFF}, {}},
        TableCase{"keys count again after FFh", {W, 0xFF, D}, {D}},
        TableCase{"E0h clears entry 96", {0x60, W, 0xE0}, {W}},
        TableCase{"E0h clears entry 96 whatever follows", {0x60, 0xE0, 0x80 | W}, {}},
        TableCase{"grey cursor up sets the keypad 8 entry", {0xE0, Up}, {Up}},
        TableCase{"grey break releases a keypad press", {Up, 0xE0, 0x80 | Up}, {}},
        TableCase{"keypad break releases a grey press", {0xE0, Right, 0x80 | Right}, {}},
        TableCase{"right Ctrl fires for player 1", {0xE0, LCtrl}, {KeyOf(Seat::Blue, Action::Fire).Make}},
        TableCase{"keypad Enter fires for player 2", {0xE0, Enter}, {KeyOf(Seat::Green, Action::Fire).Make}},
        TableCase{"F0h releases the key named by the next byte", {A, W, 0xF0, A}, {W}},
        TableCase{"F0h takes its next byte as a release, not a press", {0xF0, W}, {}},
        TableCase{"F0h is no break code of 70h", {0x70, 0xF0, W}, {0x70}},
        TableCase{"a high byte after F0h releases its low seven bits", {A, W, 0xF0, 0x80 | A}, {W}},
        TableCase{"FEh is an ordinary break code", {0x7E, 0xFE}, {}}));

// Copies the bytes of the Program next to the table, the table itself left out.
std::vector<uint8_t> BytesAroundTable(const Program& p) {
  const auto* base = reinterpret_cast<const volatile uint8_t*>(&p);
  const size_t table = size_t(p.Keyboard.KeyDown - base);
  // The window starts up to 16 bytes before the table; the test avoids wrapping the unsigned
  // offset when the table lies nearer the start of Program.
  const size_t from = table >= 16 ? table - 16 : 0;
  // An unmasked index of 80h to FFh would land in the 128 bytes behind the table, so the window
  // runs to table + 256, or to the end of Program if that comes first.
  const size_t to = std::min(sizeof(Program), table + 256);
  std::vector<uint8_t> bytes;
  for (size_t i = from; i < to; ++i)
    if (i < table || i >= table + 128) bytes.push_back(uint8_t(base[i]));
  return bytes;
}

TEST(KeyDownTable, NoByteAfterF0hWritesOutsideTheTable) {
  TestMachine m;
  Program& p = m.p();
  InstallKeyboard(p);
  // Nonzero neighbours, so that a stray clear would show.
  p.Match.RoundNumber = 0x5A5A;
  for (int i = 0; i < 3; ++i) {
    p.Match.Wins[i] = p.Match.ShotsFired[i] = p.Match.ShotsHit[i] = 0x5A5A;
    p.Match.MetersDug[i] = p.Match.MetersTravelled[i] = 0x5A5A;
    p.Match.Alive[i] = true;
  }
  const std::vector<uint8_t> around = BytesAroundTable(p);
  // For 9Eh the key is 1Eh: W and 1Eh go down, then F0h 9Eh must release 1Eh and leave W. FFh
  // after F0h likewise releases only 7Fh and does not clear the table.
  for (int second = 0x80; second <= 0xFF; ++second) {
    const uint8_t key = uint8_t(second & 0x7F);
    Feed(m, {W, key, 0xF0, uint8_t(second)});
    // At 91h the released key is W itself, so nothing stays held.
    const std::vector<int> expected = key == W ? std::vector<int>{} : std::vector<int>{W};
    ASSERT_EQ(Held(p), expected) << "F0 " << std::hex << second;
    ASSERT_EQ(BytesAroundTable(p), around) << "F0 " << std::hex << second;
    // Empties the table so that W does not carry over into the next round.
    Feed(m, {0xFF});
  }
  EXPECT_TRUE(p.Keyboard.KeyboardInstalled);
  EXPECT_EQ(p.Keyboard.SavedKeyboardVector, BiosKeyboardRoutine);
}

TEST(KeyboardHandler, TakesVectorNineAndGivesItBack) {
  TestMachine m;
  Program& p = m.p();
  for (volatile uint8_t& entry : p.Keyboard.KeyDown) entry = 1;  // left over from an earlier match
  InstallKeyboard(p);
  const FarPtr own = GetInterruptVector(m.pc(), 9);
  EXPECT_NE(own, BiosKeyboardRoutine);
  EXPECT_EQ(p.Keyboard.SavedKeyboardVector, BiosKeyboardRoutine);
  EXPECT_TRUE(p.Keyboard.KeyboardInstalled);
  EXPECT_EQ(Held(p), std::vector<int>{});
  m.Press(W);
  EXPECT_EQ(Held(p), std::vector<int>{W});

  // W is still down here on purpose: its release then goes to the BIOS and must not reach the
  // table.
  RestoreKeyboard(p);
  EXPECT_EQ(GetInterruptVector(m.pc(), 9), BiosKeyboardRoutine);
  EXPECT_FALSE(p.Keyboard.KeyboardInstalled);
  // The table stops changing; the next installation starts it afresh.
  m.Release(W);
  EXPECT_EQ(Held(p), std::vector<int>{W});
  InstallKeyboard(p);
  EXPECT_EQ(GetInterruptVector(m.pc(), 9), own);
  EXPECT_EQ(Held(p), std::vector<int>{});
  RestoreKeyboard(p);
  EXPECT_EQ(GetInterruptVector(m.pc(), 9), BiosKeyboardRoutine);
}

// The saved vector may be written back only while the routine is installed. In the second half it
// still holds the BIOS routine from the finished match, and writing it again would drop the later
// hook.
TEST(KeyboardHandler, RestoreWithoutAnInstallationLeavesTheVectorAlone) {
  TestMachine m;
  Program& p = m.p();
  const FarPtr elsewhere{0x1234, 0x5678};
  PointVectorNineAt(m.pc(), elsewhere);
  RestoreKeyboard(p);  // never installed
  EXPECT_EQ(GetInterruptVector(m.pc(), 9), elsewhere);

  PointVectorNineAt(m.pc(), BiosKeyboardRoutine);
  InstallKeyboard(p);
  RestoreKeyboard(p);
  PointVectorNineAt(m.pc(), elsewhere);  // someone hooks the vector after the match
  RestoreKeyboard(p);
  EXPECT_EQ(GetInterruptVector(m.pc(), 9), elsewhere);
}

TEST(KeyboardHandler, BiosSeesNoKeysWhileInstalled) {
  TestMachine m;
  Program& p = m.p();
  m.Press(LCtrl);  // held since before the match
  const uint8_t flags = ShiftFlags(m.pc());
  // 20h is NumLock and 04h is Ctrl.
  ASSERT_EQ(flags, 0x24);
  InstallKeyboard(p);
  m.Release(LCtrl);
  m.Press(LShift);
  m.Press(LAlt);
  m.Tap(A);
  m.Tap(Enter);
  EXPECT_FALSE(BiosKeyWaiting(m.pc()));
  EXPECT_EQ(ShiftFlags(m.pc()), flags);  // stale: Ctrl still reads as held
  EXPECT_EQ(Held(p), (std::vector<int>{LShift, LAlt}));

  // The vector goes back first, then the stale Ctrl bit is cleared while NumLock stays. With Ctrl
  // still set, the BIOS would not deliver A as a plain 'a'.
  RestoreKeyboard(p);
  ClearBiosShiftFlags(p);
  EXPECT_EQ(ShiftFlags(m.pc()), 0x20);
  m.Tap(A);
  ASSERT_TRUE(BiosKeyWaiting(m.pc()));
  EXPECT_EQ(ReadBiosKey(m.pc()), (KeyPress{'a', A}));
}


TEST(KeyboardHandler, ReadsAcknowledgesAndEndsEachInterrupt) {
  TestMachine m;
  Pc& pc = m.pc();
  InstallKeyboard(m.p());
  // Written before tracing starts, so this write is not part of the expected trace.
  OutPort(pc, 0x61, 0x01);  // timer 2 gate on: the acknowledge must keep the speaker bits
  m.TracePorts();
  const uint32_t before = pc.EndOfInterrupts;
  Feed(m, {W, 0xF0, 0x9E, 0x80 | W});
  // The acknowledge raises bit 7 of port 61h and lowers it again, reading the port before each
  // write, so 01h goes to 81h and back to 01h.
  const std::string ack = " R61=01 W61=81 R61=81 W61=01";
  EXPECT_EQ(PortTrace(*pc.Ports), "R60=11" + ack + " W20=20" +             // W down
                                     " R60=F0" + ack + " R60=9E" + ack + " W20=20" +  // F0 9E
                                     " R60=91" + ack + " W20=20");        // W up
  // Four bytes but three interrupts: F0h and the byte after it are read and acknowledged
  // separately within one interrupt, which ends once.
  EXPECT_EQ(pc.EndOfInterrupts - before, 3u);
}

// "mode text rows 25" or "mode lowres rows 100", the start of a snapshot.
std::string Mode(const std::string& snapshot) { return snapshot.substr(0, snapshot.find(" cursor")); }

// F1 reaches the BIOS buffer before the four shift keys go down, so the BIOS
// starts the match with all of them held; they come up while the match runs.
TEST(MatchEnd, BiosShiftFlagsReadReleasedButLockStatesStay) {
  ScriptRun run = RunScript(
      "wait 200 ms\n"
      "tap f1\n"
      "press lctrl\npress lshift\npress rshift\npress lalt\n"
      "wait 4000 ms\n"
      "snapshot round\n"
      "release lctrl\nrelease lshift\nrelease rshift\nrelease lalt\n"
      "press esc\nwait 200 ms\nrelease esc\n"  // held across a frame: the round reads the table
      "wait 1000 ms\n"
      "tap space\n"
      "wait 1000 ms\n"
      "snapshot menu\n");
  ASSERT_TRUE(run.Machine);
  EXPECT_EQ(run.Errors, "");
  EXPECT_EQ(Mode(run.Snapshots["round"]), "mode lowres rows 100") << "the releases fall inside the match";
  EXPECT_EQ(Mode(run.Snapshots["menu"]), "mode text rows 25") << "the match is over";
  // Read from the machine after the run. The low four bits are the two Shift keys, Ctrl and Alt.
  const uint8_t flags = ShiftFlags(*run.Machine);
  EXPECT_EQ(flags & 0x0F, 0) << std::hex << unsigned(flags);
  EXPECT_EQ(flags & 0x20, 0x20) << "NumLock";
}

// The cursor keys are sent with their E0h prefix, yet land in the plain entries 48h and 4Dh that
// GREEN's key set names.
TEST(TwoPlayers, BothHoldFireAndTwoDirectionsAtOnce) {
  TestMachine m;
  Program& p = m.p();
  InstallKeyboard(p);
  m.Press(W);
  m.Press(Up, true);
  m.Press(D);
  m.Press(Right, true);
  m.Press(LCtrl);
  m.Press(Enter);
  for (int player = 0; player < 2; ++player) {
    EXPECT_EQ(p.Keyboard.KeyDown[KeyOf(Seat(player), Action::Fire).Make], 1) << player + 1;
    EXPECT_EQ(p.Keyboard.KeyDown[KeyOf(Seat(player), Action::Up).Make], 1) << player + 1;
    EXPECT_EQ(p.Keyboard.KeyDown[KeyOf(Seat(player), Action::Right).Make], 1) << player + 1;
  }
  EXPECT_EQ(Held(p), (std::vector<int>{W, Enter, LCtrl, D, Up, Right}));

  // Releasing some keys of each player must leave the others held.
  m.Release(D);
  m.Release(Up, true);
  m.Release(LCtrl);
  EXPECT_EQ(Held(p), (std::vector<int>{W, Enter, Right}));
  RestoreKeyboard(p);
}

}  // namespace
