// A joining machine's handshake as the host sees it, and the session's shared
// pause: each message only in its turn, the round trip a middle value.
#include <gtest/gtest.h>

#include "netplay/candidate.h"
#include "netplay/net_play.h"

namespace {

Packet Of(PacketType type, uint32_t stamp = 0, const char* version = "1.0.0") {
  Packet p;
  p.Type = type;
  p.Stamp = stamp;
  SetVersion(p, version);
  return p;
}

// A candidate that said its Hello at 1000 ms and was pinged at 1000, 1050, ...
Candidate Measuring(int pings) {
  Candidate c;
  Connected(c, 990);
  EXPECT_EQ(TakeHandshake(c, Of(PacketType::Hello), true, "1.0.0", 1000), Verdict::Ping);
  for (int i = 0; i < pings; ++i) Pinged(c, 1000 + 50 * uint32_t(i));
  return c;
}

TEST(Handshake, EachMessageOnlyInItsTurn) {
  struct Case {
    const char* What;
    Candidate Start;
    Packet Message;
    bool WellFormed;
    Verdict Want;
  };
  Candidate awaitingHello;
  Connected(awaitingHello, 990);
  const Case cases[] = {
      {"a Pong before the Hello", awaitingHello, Of(PacketType::Pong, 995), true, Verdict::Drop},
      {"a Welcome from the joiner", awaitingHello, Of(PacketType::Welcome), true, Verdict::Drop},
      {"junk", awaitingHello, Of(PacketType::Hello), false, Verdict::Drop},
      {"another version", awaitingHello, Of(PacketType::Hello, 0, "0.9.9"), true, Verdict::RefuseVersion},
      {"a second Hello", Measuring(1), Of(PacketType::Hello), true, Verdict::Drop},
      {"a Pong for no ping sent", Measuring(2), Of(PacketType::Pong, 1051), true, Verdict::Drop},
      {"a Pong from before the pings", Measuring(2), Of(PacketType::Pong, 999), true, Verdict::Drop},
      {"a Pong for a ping sent", Measuring(2), Of(PacketType::Pong, 1050), true, Verdict::Wait},
  };
  for (const Case& c : cases) {
    Candidate candidate = c.Start;
    EXPECT_EQ(TakeHandshake(candidate, c.Message, c.WellFormed, "1.0.0", 1100), c.Want) << c.What;
  }
}

TEST(Handshake, TheRoundTripIsTheMiddleOfFiveAnswers) {
  Candidate c = Measuring(5);
  // Answers arrive 40, 45, 5000 (a lost one's late repeat would look like this), 50, 60 ms after their pings.
  const uint32_t late[] = {40, 45, 5000, 50, 60};
  for (int i = 0; i < 5; ++i) {
    const uint32_t stamp = 1000 + 50 * uint32_t(i);
    EXPECT_EQ(TakeHandshake(c, Of(PacketType::Pong, stamp), true, "1.0.0", std::min(stamp + late[i], 7000u)),
              i < 4 ? Verdict::Wait : Verdict::Welcome);
  }
  EXPECT_EQ(MiddleRoundTrip(c), 50u);
  // An answer overtaken by a newer one is not counted.
  Candidate d = Measuring(3);
  EXPECT_EQ(TakeHandshake(d, Of(PacketType::Pong, 1100), true, "1.0.0", 1150), Verdict::Wait);
  EXPECT_EQ(TakeHandshake(d, Of(PacketType::Pong, 1050), true, "1.0.0", 1160), Verdict::Wait);
  EXPECT_EQ(d.Pongs, 1);
}

TEST(Handshake, TimeDropsWhoeverDoesNotFinishCountedFromTheConnection) {
  Candidate c;
  Contact(c, 0);  // not connected yet: however long ENet takes over it costs nothing
  EXPECT_EQ(TimeHandshake(c, 3 * Candidate::LimitMs), Verdict::Wait);
  Connected(c, 3 * Candidate::LimitMs);
  EXPECT_EQ(TimeHandshake(c, 4 * Candidate::LimitMs - 1), Verdict::Wait);
  EXPECT_EQ(TimeHandshake(c, 4 * Candidate::LimitMs), Verdict::Drop);
  Candidate m = Measuring(1);
  EXPECT_EQ(TimeHandshake(m, 1000 + Candidate::PingEveryMs), Verdict::Ping);
  EXPECT_EQ(HandshakeWaitMs(m, 1010), Candidate::PingEveryMs - 10);
  EXPECT_EQ(TakeHandshake(m, Of(PacketType::Pong, 1000), true, "1.0.0", 990 + Candidate::LimitMs), Verdict::Drop);
}

TEST(SharedPause, TheNewestWinsAndTheHostOnATie) {
  SharedPause p;
  EXPECT_TRUE(TakePause(p, true, Seat::Green, 1));
  EXPECT_FALSE(TakePause(p, false, Seat::Blue, 0));  // older
  EXPECT_FALSE(TakePause(p, true, Seat::Green, 1));  // the same again
  // Both pressed Pause at once, each making it number 2: the host's stands on both.
  SharedPause host{true, Seat::Blue, 2}, joiner{true, Seat::Green, 2};
  EXPECT_FALSE(TakePause(host, joiner.On, joiner.By, joiner.Number));
  EXPECT_TRUE(TakePause(joiner, host.On, host.By, host.Number));
  EXPECT_EQ(joiner.By, Seat::Blue);
  // Its tick is the host's, and stays known once the pause ends.
  SharedPause tick{true, Seat::Blue, 2, 400};
  EXPECT_TRUE(TakePause(tick, true, Seat::Green, 3, 500));
  EXPECT_EQ(tick.At, 500u);
  EXPECT_TRUE(TakePause(tick, false, Seat::Blue, 4, 0));
  EXPECT_EQ(tick.At, 500u);
}

}  // namespace
