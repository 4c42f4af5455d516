// The meeting server's rooms without a network: connections are numbers,
// time is a number, and what the server says is kept per connection.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core_harness.h"

namespace {

using namespace harness;

TEST(MeetCodes, AreSevenLettersOfTheAlphabetAndDiffer) {
  Server s;
  std::set<std::string> codes;
  for (int i = 0; i < 50; ++i) {
    // Each host comes from its own address, which keeps the cap on connections per address out of
    // this test.
    const std::string code = OpenRoom(s, s.Connect(uint32_t(i + 1)));
    ASSERT_EQ(code.size(), size_t(CodeLength));
    for (char c : code) EXPECT_TRUE(IsCodeChar(c)) << code;
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 50u);
  char typed[CodeLength + 1];
  // Lower case is accepted and raised, so k7rm3qx comes back as K7RM3QX; six letters are too few.
  EXPECT_TRUE(NormalizeCode("k7rm3qx", 7, typed));
  EXPECT_STREQ(typed, "K7RM3QX");
  EXPECT_FALSE(NormalizeCode("K7RM3QO", 7, typed));  // no O: it reads as 0
  EXPECT_FALSE(NormalizeCode("K7RM3Q", 6, typed));
}

TEST(MeetRooms, PairTwoSeatsAndRefuseWrongCodesAndAThird) {
  Server s;
  const ConnId host = s.Connect(1, 5000), joiner = s.Connect(2, 6000), third = s.Connect(3), lost = s.Connect(4);
  const std::string code = OpenRoom(s, host);
  std::string wrong = code;
  // The changed letter is still one of the code alphabet, so the message can be written and the
  // server refuses it for the code, not for its form.
  wrong[0] = wrong[0] == '2' ? '3' : '2';
  s.Say(lost, Of(Type::Join, wrong.c_str()));
  EXPECT_EQ(RefusalIn(s.Heard(lost)), Refusal::WrongCode);

  s.Say(joiner, Of(Type::Join, code.c_str()));
  const std::vector<Message> h = s.Heard(host), j = s.Heard(joiner);
  ASSERT_EQ(h.size(), 1u);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(h[0].Kind, Type::Paired);
  // The opener sits at seat 0 and the joiner at seat 1. Each learns the other's endpoint, and both
  // get the same token.
  EXPECT_EQ(h[0].Seat, 0);
  EXPECT_EQ(h[0].Theirs.Ip, 2u);
  EXPECT_EQ(h[0].Theirs.Port, 6000);
  EXPECT_EQ(j[0].Seat, 1);
  EXPECT_EQ(j[0].Theirs.Ip, 1u);
  EXPECT_EQ(j[0].Yours.Ip, 2u);
  EXPECT_EQ(h[0].Token, j[0].Token);

  // The code is right this time, so the answer is Full and not WrongCode.
  s.Say(third, Of(Type::Join, code.c_str()));
  EXPECT_EQ(RefusalIn(s.Heard(third)), Refusal::Full);
}

TEST(MeetRooms, ASeatThatWantsTheRelayHasNoAddressGivenOutEitherWay) {
  for (const int wants : {0, 1}) {
    Server s;
    const ConnId host = s.Connect(1, 5000), joiner = s.Connect(2, 6000);
    Message open = Of(Type::Open);
    open.Flag = wants == 0;
    s.Say(host, open);
    const std::string code = s.Heard(host).at(0).Code;
    Message join = Of(Type::Join, code.c_str());
    join.Flag = wants == 1;
    s.Say(joiner, join);
    const std::vector<Message> h = s.Heard(host), j = s.Heard(joiner);
    ASSERT_EQ(h.size(), 1u);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(h[0].Theirs.Ip, 0u) << "seat " << wants << " asked";
    EXPECT_EQ(j[0].Theirs.Ip, 0u) << "seat " << wants << " asked";
    EXPECT_EQ(j[0].Yours.Ip, 2u);
    // Even a joiner that chooses the straight way is relayed.
    Message path = Of(Type::Path);
    path.Flag = 1;
    s.Say(joiner, path);
    const std::vector<Message> chosen = s.Heard(host);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].Kind, Type::PathIs);
    EXPECT_EQ(chosen[0].Flag, 0);
  }
}

TEST(MeetRooms, AGuessingAddressIsSlowedThenCutOff) {
  Limits l;
  l.LobbyMs = l.CutOffMs;  // the guesser's one connection stays for all its waits
  Server s(l);
  OpenRoom(s, s.Connect(9));
  const ConnId guesser = s.Connect(66);
  int answeredAtOnce = 0;
  uint32_t guesses = 0;
  // Stops one short of CutOffGuesses, because the wrong guess after the loop is the one that cuts
  // the address off. The 3333333 guesses must not count, or that point would come sooner.
  for (; guesses < l.CutOffGuesses - 1; ++guesses) {
    s.Say(guesser, Of(Type::Join, "2222222"));
    const bool now = RefusalIn(s.Heard(guesser)) == Refusal::WrongCode;
    answeredAtOnce += now;
    if (!now) {
      // Held back: a new guess meanwhile is not even read.
      s.Say(guesser, Of(Type::Join, "3333333"));
      EXPECT_TRUE(s.Heard(guesser).empty());
      // Each guess past the free ones waits one step longer. The first slowed guess has guesses
      // equal to FreeGuesses, so it waits 1 * SlowStepMs, the next 2 * SlowStepMs. The pass ends
      // 100 ms early, one Tick before the answer is due.
      s.Pass((guesses + 1 - l.FreeGuesses) * l.SlowStepMs - 100);
      EXPECT_TRUE(s.Heard(guesser).empty()) << "answered early at guess " << guesses + 1;
      s.Pass(100);
      EXPECT_EQ(RefusalIn(s.Heard(guesser)), Refusal::WrongCode);
    }
  }
  EXPECT_EQ(answeredAtOnce, int(l.FreeGuesses));
  s.Say(guesser, Of(Type::Join, "4444444"));
  EXPECT_EQ(RefusalIn(s.Heard(guesser)), Refusal::CutOff);
  EXPECT_TRUE(s.Out.Closed.count(guesser));
  Refusal why{};
  // The cut-off belongs to the address: a new connection from another port of 66 is refused as
  // well.
  EXPECT_EQ(Accept(s.Rooms, Endpoint{66, 1}, false, s.Now, why), NoConn);
  EXPECT_EQ(why, Refusal::CutOff);
  // Another address is not touched, and the cut-off one comes back in time.
  EXPECT_NE(s.Connect(67), NoConn);
  s.Pass(l.CutOffMs + 1000);
  EXPECT_NE(s.Connect(66), NoConn);
}

TEST(MeetRooms, CapsConnectionsPerAddressAndExpiresIdleOnes) {
  Limits l;
  l.PerAddress = 3;
  Server s(l);
  std::vector<ConnId> from5;
  for (int i = 0; i < 3; ++i) from5.push_back(s.Connect(5, uint16_t(100 + i)));
  Refusal why{};
  EXPECT_EQ(Accept(s.Rooms, Endpoint{5, 200}, false, s.Now, why), NoConn);
  EXPECT_EQ(why, Refusal::FromAddress);
  const ConnId host = s.Connect(6);
  OpenRoom(s, host);
  s.Pass(l.LobbyMs + 1000);
  for (ConnId c : from5) EXPECT_TRUE(s.Out.Closed.count(c));
  EXPECT_FALSE(s.Out.Closed.count(host)) << "a host waiting in its room is not idle";
  Disconnected(s.Rooms, from5[0], s.Now);
  EXPECT_NE(s.Connect(5), NoConn);
}

TEST(MeetRooms, AWaitingHostStaysWhileItSaysAliveAndGoesWhenSilent) {
  Limits l;
  l.Connections = 16;
  l.WaitingRoomMs = 10 * l.WaitingSilentMs;
  Server s(l);
  const ConnId alive = s.Connect(6), silent = s.Connect(7);
  OpenRoom(s, alive);
  OpenRoom(s, silent);
  for (uint64_t spent = 0; spent < 3 * l.WaitingSilentMs; spent += l.WaitingSilentMs / 2) {
    s.Say(alive, Of(Type::Alive));
    s.Pass(l.WaitingSilentMs / 2);
  }
  EXPECT_TRUE(s.Out.Closed.count(silent)) << "a silent waiting host holds a room for nobody";
  EXPECT_FALSE(s.Out.Closed.count(alive));
  for (uint64_t spent = 0; spent < l.WaitingRoomMs; spent += l.WaitingSilentMs / 2) {
    s.Say(alive, Of(Type::Alive));
    s.Pass(l.WaitingSilentMs / 2);
  }
  EXPECT_TRUE(s.Out.Closed.count(alive)) << "the room itself expires";
}

Message Quick(const char* version) {
  Message m = Of(Type::Quick);
  m.Bytes = reinterpret_cast<const uint8_t*>(version);
  m.Size = std::strlen(version);
  return m;
}

// The seat a quick match was given, and its room's code; seat 2 while it still waits.
struct Pairing {
  int Seat = 2;
  std::string Code;
};
Pairing PairingOf(Server& s, ConnId c) {
  Pairing p;
  for (const Message& m : s.Heard(c)) {
    if (m.Kind == Type::Opened) p.Code = m.Code;
    if (m.Kind == Type::Paired) p.Seat = m.Seat;
  }
  return p;
}

TEST(MeetQuick, PairsInTheOrderAskedAndOnlyTheSameVersion) {
  Server s;
  const ConnId a = s.Connect(1), b = s.Connect(2), c = s.Connect(3), d = s.Connect(4), e = s.Connect(5);
  s.Say(a, Quick("1.0+net4"));
  s.Say(b, Quick("0.9+net3"));  // another version waits for its own
  s.Say(c, Quick("1.0+net4"));
  s.Say(d, Quick("1.0+net4"));
  const Pairing pa = PairingOf(s, a), pb = PairingOf(s, b), pc = PairingOf(s, c), pd = PairingOf(s, d);
  EXPECT_EQ(pa.Seat, 0);  // the first to ask hosts
  EXPECT_EQ(pc.Seat, 1);
  EXPECT_EQ(pa.Code, pc.Code);
  EXPECT_EQ(pa.Code.size(), size_t(CodeLength));
  EXPECT_EQ(pb.Seat, 2);
  EXPECT_EQ(pd.Seat, 2);
  s.Say(e, Quick("0.9+net3"));
  EXPECT_EQ(PairingOf(s, b).Seat, 0);
  EXPECT_EQ(PairingOf(s, e).Seat, 1);
  // The room goes on as any room: the joiner chooses the way.
  Message path = Of(Type::Path);
  path.Flag = 1;
  s.Say(c, path);
  EXPECT_EQ(s.Heard(a).back().Kind, Type::PathIs);
  // One that leaves the queue is no partner; its address may wait again.
  Disconnected(s.Rooms, d, s.Now);
  const ConnId f = s.Connect(6);
  s.Say(f, Quick("1.0+net4"));
  EXPECT_EQ(PairingOf(s, f).Seat, 2);
}

TEST(MeetQuick, WaitsCountAsRoomsOfTheirAddressAndGoWhenSilent) {
  Limits l;
  l.RoomsPerAddress = 2;
  Server s(l);
  std::vector<ConnId> waiting;
  for (int i = 0; i < 3; ++i) {
    waiting.push_back(s.Connect(9, uint16_t(4000 + i)));
    s.Say(waiting.back(), Quick(i == 2 ? "1.0+net4" : std::to_string(i).c_str()));
  }
  EXPECT_EQ(RefusalIn(s.Heard(waiting[2])), Refusal::RoomsFromAddress);
  // Alive keeps a wait going; silence ends it, as for a waiting host.
  s.Pass(l.WaitingSilentMs / 2);
  s.Say(waiting[0], Of(Type::Alive));
  s.Pass(l.WaitingSilentMs / 2 + 1000);
  EXPECT_FALSE(s.Out.Closed.count(waiting[0]));
  EXPECT_TRUE(s.Out.Closed.count(waiting[1]));
}

TEST(MeetSafety, OneAddressHostsFarFewerRoomsThanItHasConnections) {
  Limits l;
  Server s(l);
  ASSERT_LE(l.RoomsPerAddress * 4, l.PerAddress);
  std::vector<ConnId> hosts;
  for (uint32_t i = 0; i < l.RoomsPerAddress; ++i) {
    hosts.push_back(s.Connect(5, uint16_t(100 + i)));
    OpenRoom(s, hosts.back());
  }
  const ConnId more = s.Connect(5, 99);
  s.Say(more, Of(Type::Open));
  EXPECT_EQ(RefusalIn(s.Heard(more)), Refusal::RoomsFromAddress);
  OpenRoom(s, s.Connect(6));  // another address is not touched
  Disconnected(s.Rooms, hosts[0], s.Now);
  OpenRoom(s, more);
}

TEST(MeetSafety, AFullAddressTableMakesWayForNewcomers) {
  Limits l;
  l.Addresses = 64;
  Server s(l);
  OpenRoom(s, s.Connect(1));
  // Every address sends one wrong code and goes, far more of them than the table holds.
  for (uint32_t ip = 100; ip < 100 + 4 * l.Addresses; ++ip) {
    const ConnId c = s.Connect(ip);
    ASSERT_NE(c, NoConn) << "address " << ip << " refused";
    s.Say(c, Of(Type::Join, "2222222"));
    Disconnected(s.Rooms, c, s.Now);
    s.Now += 10;
  }
  EXPECT_LE(s.Rooms.Addresses.size(), l.Addresses);
  EXPECT_NE(s.Connect(0x0100007F), NoConn) << "a newcomer who did nothing wrong";
  // The most recently seen are still remembered.
  ASSERT_TRUE(s.Rooms.Addresses.count(100 + 4 * l.Addresses - 1));
  EXPECT_EQ(s.Rooms.Addresses[100 + 4 * l.Addresses - 1].Wrong, 1u);
}

struct PairedRoom {
  Server S;
  ConnId Host, Joiner;
  std::string Code;
  explicit PairedRoom(bool direct, Limits l = Limits{}, uint32_t ip = 1) : S(l) {
    Host = S.Connect(ip);
    Joiner = S.Connect(ip + 1);
    Code = OpenRoom(S, Host);
    S.Say(Joiner, Of(Type::Join, Code.c_str()));
    Message path = Of(Type::Path);
    path.Flag = direct;
    S.Say(Joiner, path);
    S.Heard(Host);
    S.Heard(Joiner);
  }
};

TEST(MeetRelay, ForwardsSessionDatagramsOnlyBetweenRelayedSeats) {
  for (bool direct : {false, true}) {
    PairedRoom r(direct);
    const ConnId watcher = r.S.Connect(3);
    r.S.Say(watcher, Of(Type::Watch, r.Code.c_str()));
    const uint8_t datagram[] = {'D', 'M', 6, 1, 2, 3};
    Receive(r.S.Rooms, r.Host, ChannelKeys, datagram, sizeof datagram, r.S.Now);
    // Only three bytes go this way, so the size tells the joiner's datagram from the six-byte ones
    // of the host and the watcher.
    Receive(r.S.Rooms, r.Joiner, ChannelReliable, datagram, 3, r.S.Now);
    Receive(r.S.Rooms, watcher, ChannelReliable, datagram, sizeof datagram, r.S.Now);
    const std::vector<Sent>& toJoiner = r.S.Out.To[r.Joiner];
    const std::vector<Sent>& toHost = r.S.Out.To[r.Host];
    // Seats with a direct path do not need the server between them, so it forwards nothing, in
    // either direction.
    if (direct) {
      EXPECT_TRUE(toJoiner.empty());
      EXPECT_TRUE(toHost.empty());
      continue;
    }
    ASSERT_EQ(toJoiner.size(), 1u);
    EXPECT_EQ(toJoiner[0].Channel, ChannelKeys);
    EXPECT_EQ(toJoiner[0].Bytes, std::vector<uint8_t>(datagram, datagram + sizeof datagram));
    ASSERT_EQ(toHost.size(), 1u) << "a spectator's datagram reaches nobody";
    EXPECT_EQ(toHost[0].Bytes.size(), 3u);
  }
}

// The message points into ticks and copies nothing, so the vector must live until the message is
// written. A braced list inside a Say call does, as it lasts to the end of that statement. Each
// tick is a count of key events followed by two bytes per event: {0, 0, 0, 1, 0x20, 2} is four
// ticks in six bytes.
Message KeysMessage(uint32_t first, const std::vector<uint8_t>& ticks, uint16_t count) {
  Message m = Of(Type::Keys);
  m.Tick = first;
  m.TickCount = count;
  m.Bytes = ticks.data();
  m.Size = ticks.size();
  return m;
}

// Both streams as a spectator reassembles them, and where each ended.
struct Watched {
  std::vector<uint8_t> Stream[2];
  // Counted in ticks, not bytes, because a tick's length depends on its keys. In Ends, UINT32_MAX
  // means that no StreamEnd has come.
  uint32_t Ticks[2] = {};
  uint32_t Ends[2] = {UINT32_MAX, UINT32_MAX};
  bool Started = false;
};

void Follow(Watched& w, const std::vector<Message>& heard) {
  for (const Message& m : heard) {
    if (m.Kind == Type::Watching) w.Started = true;
    if (m.Kind == Type::Stream) {
      // A Stream message must begin exactly at the tick the previous ones ended on, so both a gap
      // and a repeat fail here.
      ASSERT_EQ(m.Tick, w.Ticks[m.Seat]) << "a stream arrives in order";
      w.Stream[m.Seat].insert(w.Stream[m.Seat].end(), m.Bytes, m.Bytes + m.Size);
      w.Ticks[m.Seat] += m.TickCount;
    }
    if (m.Kind == Type::StreamEnd) w.Ends[m.Seat] = m.Tick;
  }
}

TEST(MeetStreams, ASpectatorGetsBothSeatsFromTheStartWhenEverItComes) {
  PairedRoom r(true);
  const uint8_t start[] = {1, 2, 3, 4};
  Message st = Of(Type::Start);
  st.Bytes = start;
  st.Size = sizeof start;
  const ConnId early = r.S.Connect(3);
  r.S.Say(early, Of(Type::Watch, r.Code.c_str()));
  r.S.Say(r.Host, st);
  // Ticks 0-2 empty, tick 3 one key; ticks 0-1 of the joiner, then 1-3 repeating tick 1.
  const std::vector<uint8_t> host = {0, 0, 0, 1, 0x20, 2};
  r.S.Say(r.Host, KeysMessage(0, host, 4));
  r.S.Say(r.Joiner, KeysMessage(0, {0, 0}, 2));
  // The joiner's stream already holds ticks 0 and 1. Tick 1, the leading 0, is skipped and ticks 2
  // and 3 are appended, which makes four ticks and the bytes 0, 0, 1, 0x11, 3, 0. Sending ticks
  // again must not store them twice.
  r.S.Say(r.Joiner, KeysMessage(1, {0, 1, 0x11, 3, 0}, 3));
  r.S.Say(r.Joiner, KeysMessage(9, {0}, 1));  // a gap: dropped
  const std::vector<uint8_t> joiner = {0, 0, 1, 0x11, 3, 0};
  // Far more spectators than seats, the last joining late.
  std::vector<ConnId> late;
  for (uint32_t i = 0; i < 120; ++i) {
    late.push_back(r.S.Connect(100 + i));
    r.S.Say(late.back(), Of(Type::Watch, r.Code.c_str()));
  }
  // With both seats gone no more keys can come, so each stream ends at its fourth tick and the
  // spectators can be finished.
  Disconnected(r.S.Rooms, r.Host, r.S.Now);
  Disconnected(r.S.Rooms, r.Joiner, r.S.Now);
  for (ConnId w : {early, late.front(), late.back()}) {
    Watched seen;
    Follow(seen, r.S.Heard(w));
    EXPECT_TRUE(seen.Started);
    EXPECT_EQ(seen.Stream[0], host);
    EXPECT_EQ(seen.Stream[1], joiner);
    EXPECT_EQ(seen.Ends[0], 4u);
    EXPECT_EQ(seen.Ends[1], 4u);
    EXPECT_TRUE(r.S.Out.Closed.count(w)) << "sent off once it has everything";
  }
  // The code of a finished room is still known: a latecomer hears Ended, not WrongCode.
  const ConnId after = r.S.Connect(999);
  r.S.Say(after, Of(Type::Watch, r.Code.c_str()));
  EXPECT_EQ(RefusalIn(r.S.Heard(after)), Refusal::Ended);
}

TEST(MeetStreams, ARelayedSeatLeftAloneStillFinishesItsStream) {
  for (bool direct : {false, true}) {
    PairedRoom r(direct);
    const uint8_t start[] = {1, 2, 3, 4};
    Message st = Of(Type::Start);
    st.Bytes = start;
    st.Size = sizeof start;
    r.S.Say(r.Host, st);
    const ConnId w = r.S.Connect(3);
    r.S.Say(w, Of(Type::Watch, r.Code.c_str()));
    r.S.Say(r.Host, KeysMessage(0, {0, 0}, 2));
    r.S.Say(r.Joiner, KeysMessage(0, {0}, 1));
    // The host leaves first; the joiner's last ticks come after, as its session ends.
    Disconnected(r.S.Rooms, r.Host, r.S.Now);
    EXPECT_FALSE(r.S.Out.Closed.count(r.Joiner)) << "direct " << direct;
    r.S.Say(r.Joiner, KeysMessage(1, {0, 0}, 2));
    Disconnected(r.S.Rooms, r.Joiner, r.S.Now);
    Watched seen;
    Follow(seen, r.S.Heard(w));
    EXPECT_EQ(seen.Ends[0], 2u) << "direct " << direct;
    EXPECT_EQ(seen.Ends[1], 3u) << "direct " << direct;
  }
}

TEST(MeetStreams, SpectatorsSendNothingAndTheRoomCapsThem) {
  Limits l;
  l.Spectators = 2;
  Server s(l);
  const ConnId host = s.Connect(1), joiner = s.Connect(2);
  const std::string code = OpenRoom(s, host);
  s.Say(joiner, Of(Type::Join, code.c_str()));
  const ConnId a = s.Connect(3), b = s.Connect(4), c = s.Connect(5);
  for (ConnId w : {a, b, c}) s.Say(w, Of(Type::Watch, code.c_str()));
  EXPECT_EQ(RefusalIn(s.Heard(c)), Refusal::Full);
  // A spectator's keys and start are not the room's.
  s.Say(a, KeysMessage(0, {0}, 1));
  Message st = Of(Type::Start);
  const uint8_t start[] = {9};
  st.Bytes = start;
  st.Size = 1;
  s.Say(a, st);
  // The core's own state is read, since the test looks for no answer to these messages. This
  // server has one room, so begin() is that room.
  EXPECT_EQ(s.Rooms.Rooms.begin()->second.Streams[0].Ticks, 0u);
  EXPECT_EQ(s.Rooms.Rooms.begin()->second.StartSize, 0u);
}

// Ticks of sixteen keys each, the most a tick holds.
std::vector<uint8_t> FullTicks(uint16_t count) {
  std::vector<uint8_t> bytes;
  for (uint16_t t = 0; t < count; ++t) {
    bytes.push_back(16);
    for (uint8_t k = 1; k <= 16; ++k) bytes.insert(bytes.end(), {k, 2});
  }
  return bytes;
}

constexpr double PlayTickMs = 1000.0 * 65536 / 1193182;

// Seats that each send `batches` of `perBatch` ticks, one every `batchMs`.
void Play(Server& s, const std::vector<ConnId>& seats, uint16_t perBatch, double batchMs, uint32_t batches) {
  const std::vector<uint8_t> batch = FullTicks(perBatch);
  const uint64_t began = s.Now;
  for (uint32_t b = 0, tick = 0; b < batches; ++b, tick += perBatch) {
    s.Now = began + uint64_t(b * batchMs);
    for (ConnId seat : seats) s.Say(seat, KeysMessage(tick, batch, perBatch));
    Tick(s.Rooms, s.Now);
  }
}

TEST(MeetStreams, ASeatSendsTicksNoFasterThanPlayMakesThem) {
  struct Case {
    const char* Name;
    uint16_t PerBatch;
    double BatchMs;  // 0: all at once
    bool Kept;
  };
  // Ten minutes of play, or a megabyte at once.
  for (const Case& c : {Case{"play at full rate", 2, 2 * PlayTickMs, true},
                        Case{"ticks as fast as they go", 40, 0, false},
                        Case{"a fifth faster than play", 2, 2 * PlayTickMs / 1.2, false}}) {
    PairedRoom r(true);
    Play(r.S, {r.Host}, c.PerBatch, c.BatchMs, c.BatchMs == 0 ? 800 : uint32_t(600000 / c.BatchMs));
    const SeatStream& kept = r.S.Rooms.Rooms.begin()->second.Streams[0];
    EXPECT_EQ(!kept.Ended, c.Kept) << c.Name;
    if (c.BatchMs == 0) {
      EXPECT_LE(kept.Bytes.size(), Limits{}.StreamAhead) << c.Name;
    }
  }  // A host with no joiner has no play to send.
  Server s;
  const ConnId host = s.Connect(1);
  OpenRoom(s, host);
  s.Now += Limits{}.WaitingSilentMs / 2;
  Play(s, {host}, 40, 0, 800);
  EXPECT_TRUE(s.Rooms.Rooms.begin()->second.Streams[0].Bytes.empty());
}

TEST(MeetStreams, EveryStreamTogetherStaysWithinTheServersBudget) {
  Limits l;
  l.StreamBudget = 64 * 1024;
  l.StreamBytes = 16 * 1024;
  Server s(l);
  std::vector<ConnId> seats;
  for (uint32_t room = 0; room < 16; ++room) {
    const ConnId host = s.Connect(10 + room), joiner = s.Connect(100 + room);
    const std::string code = OpenRoom(s, host);
    s.Say(joiner, Of(Type::Join, code.c_str()));
    seats.insert(seats.end(), {host, joiner});
  }
  Play(s, seats, 2, 2 * PlayTickMs, 91);  // ten seconds
  size_t held = 0, ended = 0, empty = 0;
  for (const auto& [key, room] : s.Rooms.Rooms)
    for (const SeatStream& stream : room.Streams) {
      held += stream.Bytes.capacity();
      ended += stream.Ended;
      empty += stream.Bytes.empty();
    }
  EXPECT_LE(held, l.StreamBudget);
  EXPECT_EQ(held, s.Rooms.StreamBytes);
  EXPECT_GT(ended, 0u) << "the budget was reached";
  EXPECT_EQ(empty, 0u) << "every seat kept its share until then";
}

TEST(MeetSafety, GarbageAndFloodsEndOnlyTheirSenders) {
  Limits l;
  Server s(l);
  PairedRoom other(false);
  const ConnId host = s.Connect(1), joiner = s.Connect(2), noisy = s.Connect(3);
  const std::string code = OpenRoom(s, host);
  s.Say(joiner, Of(Type::Join, code.c_str()));
  Message path = Of(Type::Path);
  s.Say(joiner, path);
  s.Heard(host);
  s.Heard(joiner);
  uint8_t junk[64];
  // Now does not move during the loop, so the noisy connection regains no allowance. The sizes run
  // from 1 to 64 bytes and start over.
  for (uint32_t i = 0; i <= l.FloodDrops + 10; ++i) {
    for (size_t k = 0; k < sizeof junk; ++k) junk[k] = uint8_t(i * 31 + k * 7);
    junk[0] = 'D', junk[1] = 'R';
    Receive(s.Rooms, noisy, ChannelMeet, junk, 1 + i % sizeof junk, s.Now);
  }
  EXPECT_TRUE(s.Out.Closed.count(noisy));
  EXPECT_FALSE(s.Out.Closed.count(host));
  // A seat sending faster than any game: the excess dropped, the rest relayed, nobody cut off.
  const uint8_t datagram[] = {'D', 'M', 6};
  // Twice the allowance arrives at one instant. The host's Open already used one of its Burst
  // messages, so Burst - 1 datagrams get through and the rest are dropped.
  for (uint32_t i = 0; i < 2 * l.Burst; ++i) Receive(s.Rooms, host, ChannelKeys, datagram, 3, s.Now);
  EXPECT_EQ(s.Out.To[joiner].size(), l.Burst - 1) << "less the host's Open";
  EXPECT_FALSE(s.Out.Closed.count(host));
  // A second of quiet gives the host allowance again, so one more datagram brings the joiner's
  // total to Burst.
  s.Pass(1000);
  Receive(s.Rooms, host, ChannelKeys, datagram, 3, s.Now);
  EXPECT_EQ(s.Out.To[joiner].size(), l.Burst);
}

TEST(MeetMessages, ReadBackAsWrittenAndRefuseTheMalformed) {
  const std::vector<uint8_t> ticks = {2, 0x1E, 2, 0x48, 3, 0};
  Message m = KeysMessage(70000, ticks, 2);
  uint8_t bytes[MaxMessageBytes];
  const size_t n = WriteMessage(m, bytes);
  Message back;
  ASSERT_TRUE(ReadMessage(bytes, n, back));
  EXPECT_EQ(back.Tick, 70000u);
  EXPECT_EQ(back.TickCount, 2);
  EXPECT_EQ(std::vector<uint8_t>(back.Bytes, back.Bytes + back.Size), ticks);
  EXPECT_FALSE(ReadMessage(bytes, n - 1, back));
  bytes[n - 5] = 0x80;  // no keyboard sends that make code
  EXPECT_FALSE(ReadMessage(bytes, n, back));
  const std::vector<uint8_t> tooMany = {17};
  EXPECT_EQ(WriteMessage(KeysMessage(0, tooMany, 1), bytes), 0u);
  Message join = Of(Type::Join, "2222222");
  join.Flag = 1;  // the relay wanted: one byte more, read back
  ASSERT_TRUE(ReadMessage(bytes, WriteMessage(join, bytes), back));
  EXPECT_EQ(back.Flag, 1);
  join.Code[3] = 'O';
  EXPECT_EQ(WriteMessage(join, bytes), 0u);
  uint8_t probe[ProbeBytes];
  WriteProbe(1, 0xA1B2C3D4, probe);
  uint8_t kind = 0;
  uint32_t token = 0;
  ASSERT_TRUE(ReadProbe(probe, sizeof probe, kind, token));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(token, 0xA1B2C3D4u);
  EXPECT_FALSE(ReadMessage(probe, sizeof probe, back)) << "probes and messages never mix";
  // A quick match's version: printable, no blank, at most MaxVersionBytes.
  ASSERT_TRUE(ReadMessage(bytes, WriteMessage(Quick("1.0.0+net4"), bytes), back));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Bytes), back.Size), "1.0.0+net4");
  for (const char* bad : {"", "1.0 beta", "123456789012345678901234567890123"})
    EXPECT_EQ(WriteMessage(Quick(bad), bytes), 0u) << bad;
  const uint8_t blank[] = {'D', 'R', Version, uint8_t(Type::Quick), '1', ' ', '2'};
  EXPECT_FALSE(ReadMessage(blank, sizeof blank, back));
}

}  // namespace
