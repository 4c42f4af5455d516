// The pieces of network play that need no network: the packet reader and
// writer, the lockstep bookkeeping between two sides, and the seats' keys.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "netplay/handshake.h"
#include "netplay/lockstep.h"
#include "netplay/packet.h"
#include "netplay/rollback.h"

namespace {

std::vector<uint8_t> Bytes(const Packet& p) {
  std::vector<uint8_t> out(MaxPacketBytes);
  out.resize(WritePacket(p, out.data()));
  return out;
}

Packet Of(PacketType type) {
  Packet p;
  p.Type = type;
  SetVersion(p, "1.0.0");
  return p;
}

Packet FullInput() {
  Packet p = Of(PacketType::Input);
  p.Tick = 70000;
  p.Known = 69990;
  p.TickCount = Packet::MaxTicks;
  for (int t = 0; t < Packet::MaxTicks; ++t) {
    p.Ticks[t].Count = TickKeys::Max;
    for (int k = 0; k < TickKeys::Max; ++k) p.Ticks[t].Keys[k] = KeyEvent{uint8_t(1 + k * 5), k % 2 == 0, k % 3 == 0};
  }
  return p;
}

TEST(NetPacket, EveryKindReadsBackAsWritten) {
  Packet welcome = Of(PacketType::Welcome);
  welcome.Start = StartSettings{AdapterCode::None, 589824, DateTime{2024, 2, 29, 23, 59, 59, 99}};
  welcome.Delay = MaxDelay;
  Packet lockstep = welcome;
  SetName(welcome, 0, "Ann");
  SetName(welcome, 1, "\xc3\x89lise");
  welcome.Rounds.InputDelay = RoundRules::MostInputDelay;
  lockstep.Rounds.Lockstep = true;
  Packet hash = Of(PacketType::Hash);
  hash.Tick = 4096;
  hash.Hash = 0x0123456789ABCDEFull;
  Packet bye = Of(PacketType::Bye);
  bye.Reason = uint8_t(ByeReason::Desync);
  bye.Tick = 200;
  Packet refuse = Of(PacketType::Refuse);
  refuse.Reason = uint8_t(RefuseReason::Busy);
  Packet ping = Of(PacketType::Ping);
  ping.Stamp = 0xFFFFFFFF;
  Packet pong = ping;
  pong.Type = PacketType::Pong;
  SetName(pong, 0, "Bob");
  Packet pause = Of(PacketType::Pause);
  pause.Paused = true;
  pause.By = 1;
  pause.Tick = 77;
  pause.At = 70001;
  for (const Packet& sent : {Of(PacketType::Hello), refuse, ping, pong, welcome, lockstep, FullInput(), hash, bye, pause}) {
    const std::vector<uint8_t> bytes = Bytes(sent);
    ASSERT_LE(bytes.size(), MaxPacketBytes);
    Packet got;
    ASSERT_TRUE(ReadPacket(bytes.data(), bytes.size(), got)) << int(sent.Type);
    EXPECT_EQ(Bytes(got), bytes) << int(sent.Type);
  }
}

TEST(NetPacket, AnythingElseIsDropped) {
  Packet welcome = Of(PacketType::Welcome);
  welcome.Start.FreeMemory = 573440;
  welcome.Delay = 1;
  SetName(welcome, 0, "Ann");
  const std::vector<uint8_t> good = Bytes(welcome);
  Packet got;
  ASSERT_TRUE(ReadPacket(good.data(), good.size(), got));
  const size_t dateAt = 3 + 1 + 5;  // header, version length, "1.0.0"
  struct Case {
    const char* What;
    size_t At;
    uint8_t Value;
  };
  const Case cases[] = {
      {"magic", 0, 'X'},          {"type", 2, 99},           {"empty version", 3, 0},
      {"unprintable", 4, 0x07},   {"month", dateAt + 2, 13}, {"day", dateAt + 3, 32},
      {"hour", dateAt + 4, 24},   {"adapter", dateAt + 12, 6}, {"delay 0", dateAt + 14, 0},
      {"delay 9", dateAt + 14, 9}, {"memory", dateAt + 11, 0x7F}, {"round mode", dateAt + 15, 2},
      {"round input delay", dateAt + 16, RoundRules::MostInputDelay + 1},
      {"a name longer than its room", dateAt + 17, MaxPlayerNameBytes + 1},
      {"a name with a control character", dateAt + 18, 0x1B},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    bad[c.At] = c.Value;
    EXPECT_FALSE(ReadPacket(bad.data(), bad.size(), got)) << c.What;
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(ReadPacket(longer.data(), longer.size(), got)) << "a byte too many";
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(ReadPacket(good.data(), n, got)) << "cut at " << n;
}

TEST(NetPacket, OnlyKeysAKeyboardSends) {
  for (const auto& [make, flags] : {std::pair<uint8_t, uint8_t>{0, 0}, {0x60, 2}, {0x80, 2}, {0xE0, 0}, {0x11, 4}}) {
    Packet p = Of(PacketType::Input);
    p.TickCount = 1;
    p.Ticks[0].Count = 1;
    p.Ticks[0].Keys[0] = KeyEvent{0x11, false, true};
    std::vector<uint8_t> bytes = Bytes(p);
    bytes[bytes.size() - 2] = make;
    bytes[bytes.size() - 1] = flags;
    Packet got;
    EXPECT_FALSE(ReadPacket(bytes.data(), bytes.size(), got)) << int(make) << " " << int(flags);
  }
  Packet tooMany = FullInput();
  std::vector<uint8_t> bytes = Bytes(tooMany);
  bytes[3 + 8] = Packet::MaxTicks + 1;
  Packet got;
  EXPECT_FALSE(ReadPacket(bytes.data(), bytes.size(), got));
}

// Two sides that hand their packets straight to each other.
struct Pair {
  Lockstep Host, Joiner;
  Pair(uint32_t delay) {
    StartLockstep(Host, Seat::Blue, delay);
    StartLockstep(Joiner, Seat::Green, delay);
  }
  static void Deliver(Lockstep& from, Lockstep& to, PitTime clock) {
    FinishLocalTicks(from, clock);
    Packet p;
    MakeInput(from, p);
    ASSERT_TRUE(AcceptInput(to, p));
  }
  // Both sides' keys for every tick starting by `until`, applied in order.
  std::vector<KeyEvent> RunTo(PitTime until, bool onlyHost = false) {
    std::vector<KeyEvent> applied;
    for (PitTime clock = StartOfTick(Host.Applied); Host.Applied <= TickOf(until); clock += PitUnitsPerTick) {
      Deliver(Host, Joiner, clock);
      if (!onlyHost) Deliver(Joiner, Host, clock);
      if (!KnownThrough(Host, StartOfTick(Host.Applied))) break;
      const TickPair keys = KeysOfNextTick(Host);
      for (const TickKeys* k : {keys.First, keys.Second})
        for (int i = 0; i < k->Count; ++i) applied.push_back(k->Keys[i]);
      FinishTick(Host);
    }
    return applied;
  }
};

TEST(Lockstep, AKeyTakesEffectDelayTicksAfterItsTickEnds) {
  for (uint32_t delay : {1u, 4u}) {
    Pair pair(delay);
    pair.RunTo(StartOfTick(10));
    // Taken halfway through tick 10: tick 11 starts without it, tick 11 + delay with it.
    AddLocalKey(pair.Host, StartOfTick(10) + PitUnitsPerTick / 2, KeyEvent{0x11, false, true});
    AddLocalKey(pair.Joiner, StartOfTick(10) + 1, KeyEvent{0x48, true, true});
    EXPECT_TRUE(pair.RunTo(StartOfTick(10 + delay)).empty());
    const std::vector<KeyEvent> keys = pair.RunTo(StartOfTick(11 + delay));
    ASSERT_EQ(keys.size(), 2u);
    // The host's first.
    EXPECT_EQ(keys[0].Make, 0x11);
    EXPECT_EQ(keys[1].Make, 0x48);
    EXPECT_TRUE(keys[1].Extended);
  }
}

TEST(Lockstep, TimeWaitsForThePeersTicks) {
  Pair pair(1);
  // Nothing from the joiner: ticks 0 and 1 are empty by agreement, tick 2 is not known.
  EXPECT_TRUE(KnownThrough(pair.Host, ApplyTimeOf(pair.Host, 2) - 1));
  EXPECT_FALSE(KnownThrough(pair.Host, ApplyTimeOf(pair.Host, 2)));
  pair.RunTo(StartOfTick(5), true);
  EXPECT_EQ(pair.Host.Applied, 2u);
  // Once the joiner's clock is in tick 1, its tick 2 is final.
  Pair::Deliver(pair.Joiner, pair.Host, StartOfTick(1));
  EXPECT_TRUE(KnownThrough(pair.Host, ApplyTimeOf(pair.Host, 2)));
  EXPECT_FALSE(KnownThrough(pair.Host, ApplyTimeOf(pair.Host, 3)));
}

TEST(Lockstep, APausesTickAndTheTicksAfterItStayOpen) {
  Pair pair(3);
  pair.RunTo(StartOfTick(10));
  // Paused in tick 10: its first tick not final is 14, and however far its clock goes meanwhile,
  // the other side can reach no further than just before 14's keys.
  ASSERT_EQ(pair.Host.LocalSent, 14u);
  EXPECT_FALSE(FinishLocalTicks(pair.Host, StartOfTick(30), pair.Host.LocalSent));
  EXPECT_EQ(pair.Host.LocalSent, 14u);
  Pair::Deliver(pair.Host, pair.Joiner, StartOfTick(10));
  EXPECT_TRUE(KnownThrough(pair.Joiner, ApplyTimeOf(pair.Joiner, 14) - 1));
  EXPECT_FALSE(KnownThrough(pair.Joiner, ApplyTimeOf(pair.Joiner, 14)));
  // Going on: the ticks are final again as the clock says.
  EXPECT_TRUE(FinishLocalTicks(pair.Host, StartOfTick(30)));
  EXPECT_EQ(pair.Host.LocalSent, 34u);
}

TEST(Lockstep, RepeatsAreHarmlessAndGapsAreRefused) {
  Pair pair(2);
  AddLocalKey(pair.Joiner, StartOfTick(1), KeyEvent{0x1C, false, true});  // Enter: GREEN fire, tick 4
  FinishLocalTicks(pair.Joiner, StartOfTick(3));
  Packet all;
  MakeInput(pair.Joiner, all);
  EXPECT_EQ(all.Tick, 3u);
  EXPECT_EQ(all.TickCount, 3u);
  ASSERT_TRUE(AcceptInput(pair.Host, all));
  ASSERT_TRUE(AcceptInput(pair.Host, all));  // a doubled datagram
  EXPECT_EQ(pair.Host.RemoteKnown, 6u);
  EXPECT_EQ(pair.Host.Remote[4].Count, 1);
  Packet gap = all;
  gap.Tick = 7;
  EXPECT_FALSE(AcceptInput(pair.Host, gap));
  Packet unsent = all;
  unsent.Known = pair.Host.LocalSent + 1;  // confirms ticks never sent
  EXPECT_FALSE(AcceptInput(pair.Host, unsent));
  Packet far = all;
  far.Tick = pair.Host.RemoteKnown;
  far.TickCount = 0;
  EXPECT_TRUE(AcceptInput(pair.Host, far));
  // Once confirmed, the joiner's keys are not sent again.
  Packet confirm;
  MakeInput(pair.Host, confirm);
  ASSERT_TRUE(AcceptInput(pair.Joiner, confirm));
  MakeInput(pair.Joiner, all);
  EXPECT_EQ(all.Tick, 6u);
  EXPECT_EQ(all.TickCount, 0u);
}

TEST(Lockstep, ATapIsHeldForOneTickAsOnOneMachine) {
  Pair pair(1);
  pair.RunTo(StartOfTick(10));
  const PitTime now = StartOfTick(10) + 5;
  // Press, release and press again within one tick: each reaches its own tick, in order.
  AddLocalKey(pair.Host, now, KeyEvent{0x11, false, true});
  AddLocalKey(pair.Host, now + 1, KeyEvent{0x11, false, false});
  AddLocalKey(pair.Host, now + 2, KeyEvent{0x11, false, true});
  AddLocalKey(pair.Host, now + 3, KeyEvent{0x1E, false, true});  // another key is not held back
  const std::vector<KeyEvent> first = pair.RunTo(StartOfTick(12));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[0].Down);
  EXPECT_EQ(first[1].Make, 0x1E);
  const std::vector<KeyEvent> second = pair.RunTo(StartOfTick(13));
  ASSERT_EQ(second.size(), 2u);
  EXPECT_FALSE(second[0].Down);
  EXPECT_TRUE(second[1].Down);
  EXPECT_EQ(second[1].Make, 0x11);
}

TEST(Lockstep, NoKeyIsDroppedWhenTicksOverflow) {
  Pair pair(1);
  // Far more keys in one tick than the ticks within the other side's reach hold.
  const int count = 40 * TickKeys::Max;
  const auto key = [](int i) { return KeyEvent{uint8_t(1 + i % 0x50), false, true}; };
  for (int i = 0; i < count; ++i) AddLocalKey(pair.Host, StartOfTick(1), key(i));
  std::vector<KeyEvent> all;
  for (uint32_t t = 2; t < 60 && all.size() < size_t(count); ++t) {
    const std::vector<KeyEvent> keys = pair.RunTo(StartOfTick(t));
    EXPECT_LE(keys.size(), size_t(TickKeys::Max));
    all.insert(all.end(), keys.begin(), keys.end());
  }
  ASSERT_EQ(all.size(), size_t(count));
  for (int i = 0; i < count; ++i) EXPECT_EQ(all[i].Make, key(i).Make) << i;
}

TEST(Lockstep, FingerprintsCompareWhicheverArrivesFirst) {
  for (bool localFirst : {true, false}) {
    Lockstep s;
    StartLockstep(s, Seat::Blue, 1);
    Packet remote;
    remote.Type = PacketType::Hash;
    remote.Tick = 16;
    remote.Hash = 5;
    uint32_t differs = UINT32_MAX;
    if (localFirst) {
      EXPECT_EQ(NoteLocalHash(s, 16, 6), UINT32_MAX);
    }
    ASSERT_TRUE(AcceptHash(s, remote, differs));
    if (!localFirst) differs = NoteLocalHash(s, 16, 6);
    EXPECT_EQ(differs, 16u);
  }
  Lockstep s;
  StartLockstep(s, Seat::Blue, 1);
  Packet remote;
  remote.Type = PacketType::Hash;
  remote.Tick = 8;
  remote.Hash = 7;
  uint32_t differs = UINT32_MAX;
  ASSERT_TRUE(AcceptHash(s, remote, differs));
  EXPECT_EQ(NoteLocalHash(s, 8, 7), UINT32_MAX);
  remote.Tick = 9;  // not a fingerprint tick
  EXPECT_FALSE(AcceptHash(s, remote, differs));
  remote.Tick = 8 * 1000;  // far ahead of this side
  EXPECT_FALSE(AcceptHash(s, remote, differs));
}

// Ticks 10-14 were played on the guess that the other side pressed nothing;
// its keys then arrive, some with a key. The first guessed tick that had one
// is where the state must go back to; a key in a tick not played yet is no
// wrong guess, nor is one in a tick that was known when it was played. A tick
// marked already (a pause's, where the state goes back whatever the keys)
// gives way to an earlier wrong one.
TEST(Rollback, TheFirstGuessedTickWithAKeyIsTheWrongOne) {
  struct Case {
    const char* What;
    uint32_t Through;  // the other side's ticks below it arrive
    uint32_t KeyAt;    // the one tick of them with a key
    uint32_t WrongAt;
    uint32_t GuessedFrom;
    uint32_t Marked = Rollback::None;
  };
  for (const Case& c : {Case{"nothing pressed", 13, 99, Rollback::None, 13},
                        Case{"a key in a guessed tick", 13, 11, 11, 13},
                        Case{"a key in a tick not played yet", 17, 16, Rollback::None, Rollback::None},
                        Case{"a key in a known tick", 17, 9, Rollback::None, Rollback::None},
                        Case{"every guess wrong from the first", 15, 10, 10, Rollback::None},
                        Case{"a key before a pause's tick", 13, 11, 11, 13, 12},
                        Case{"a key after it", 14, 13, 12, 14, 12}}) {
    Lockstep s;
    StartLockstep(s, Seat::Blue, 0);
    Packet p;
    p.Type = PacketType::Input;
    p.Tick = 1;
    p.TickCount = 9;  // ticks 1-9 known
    ASSERT_TRUE(AcceptInput(s, p));
    s.Applied = 15;
    Rollback r;
    r.On = true;
    r.GuessedFrom = 10;
    r.WrongAt = c.Marked;
    p.Tick = 10;
    p.TickCount = uint8_t(c.Through - 10);
    for (uint32_t t = 10; t < c.Through; ++t) p.Ticks[t - 10] = TickKeys{};
    if (c.KeyAt >= 10 && c.KeyAt < c.Through) p.Ticks[c.KeyAt - 10] = TickKeys{1, {KeyEvent{0x11, false, true}}};
    if (c.KeyAt == 9) {  // the known tick had a key: it was played with it
      s.Remote[9].Count = 1;
    }
    const uint32_t before = s.RemoteKnown;
    ASSERT_TRUE(AcceptInput(s, p)) << c.What;
    CheckGuesses(r, s, before);
    EXPECT_EQ(r.WrongAt, c.WrongAt) << c.What;
    EXPECT_EQ(r.GuessedFrom, c.GuessedFrom) << c.What;
  }
}

TEST(Rollback, OwnKeysWaitAtMostOneTickUpTo300Ms) {
  // The round trip measured at the start, the lockstep delay picked from it
  // (a tick per 55 ms), and a round's delay in rollback.
  const struct {
    uint32_t RoundTripMs, Lockstep, Round;
  } table[] = {
      {0, 1, 0},   {50, 1, 0},   {110, 2, 0},  {150, 3, 0},  {165, 3, 0},  {166, 4, 1},
      {220, 4, 1}, {275, 5, 1},  {300, 6, 1},  {330, 6, 1},  {331, 7, 2},  {500, 8, 2},
  };
  for (const auto& row : table) {
    EXPECT_EQ(DelayForRoundTrip(row.RoundTripMs), row.Lockstep) << row.RoundTripMs << " ms";
    EXPECT_EQ(RoundDelayFor(row.Lockstep), row.Round) << row.RoundTripMs << " ms";
  }
  Rollback r;
  StartRollback(r, true, 0, 3);
  EXPECT_EQ(DelayIn(r, ProgramPhase::RoundFrame), 0u);
  EXPECT_EQ(DelayIn(r, ProgramPhase::RoundIntro), 3u);
  StartRollback(r, false, 0, 3);
  EXPECT_EQ(DelayIn(r, ProgramPhase::RoundFrame), 3u);
}

}  // namespace
