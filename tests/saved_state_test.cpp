// The saved state: refused outside a round's frames, and a session that goes
// back to a saved frame plays every frame after it again exactly as before.
#include <gtest/gtest.h>

#include <memory>

#include "ai/computer_player.h"
#include "frontends/headless/headless_host.h"
#include "session/saved_state.h"
#include "session/synctest.h"
#include "game/state/program.h"

namespace {

// Notes what the session went through: rounds seen at frames, and whether a save was refused at the menu.
struct Observer : SessionWatcher {
  int16_t HighestRound = -1;
  const char* MenuRefusal = nullptr;
  void Waited(HostRunner& runner, Pc& pc) override {
    const Program& g = *runner.Game;
    if (g.AtFrameWait) HighestRound = std::max(HighestRound, g.Match.RoundNumber);
    if (g.ActiveRound == nullptr && MenuRefusal == nullptr) MenuRefusal = WhyNoSavedState(runner, pc);
  }
};

// Once the clock has gone back, holds BLUE's fire key down: the frames played
// again then differ from their first run, as a fault in the state would make them.
struct FireOnRerun : TimedInput {
  PitTime Latest = 0;
  bool Fired = false;
  PitTime NextTime() const override { return PitNever; }
  void ApplyDue(HostRunner&, Pc& pc, PitTime now) override {
    if (now < Latest && !Fired) {
      Fired = true;
      PressKey(pc, 0x1D, false, true);
    }
    Latest = std::max(Latest, now);
  }
};

struct Session {
  int Status = -1;
  Observer Seen;
  std::unique_ptr<SyncTest> Check;
};

std::unique_ptr<Session> RunChecked(AdapterCode adapter, DateTime clock, int frames, int every, PitTime length,
                                    bool disturb = false) {
  auto s = std::make_unique<Session>();
  HeadlessHost host;
  host.EchoErrors = false;
  ScriptAction end;
  end.What = ScriptAction::Kind::End;
  end.At = length;
  host.Player.Actions = {end};
  HostOptions options;
  options.Computer[int(Seat::Blue)] = ComputerLevel::Normal;
  options.Computer[int(Seat::Green)] = ComputerLevel::Hard;
  const auto computers = AddComputerPlayers(host, options);
  s->Check = std::make_unique<SyncTest>(frames, every);
  TakeOverSession(host, *s->Check);
  AddWatcher(host, s->Seen);
  FireOnRerun fire;
  if (disturb) AddInput(host, fire);
  PcConfig config;
  config.Adapter = adapter;
  config.Clock = clock;
  Pc pc(host, config);
  s->Status = RunHeadless(host, pc);
  return s;
}

constexpr PitTime Seconds(uint64_t s) { return s * PitHz; }

TEST(SavedState, GoingBack200FramesPlaysThemAgainAlike) {
  struct Case {
    AdapterCode Adapter;
    DateTime Clock;
  };
  const Case cases[] = {{AdapterCode::Vga, DateTime{1992, 3, 14, 12, 0, 0, 0}},
                        {AdapterCode::Cga, DateTime{1993, 7, 2, 23, 59, 50, 0}},
                        {AdapterCode::Ega, DateTime{2001, 1, 1, 8, 30, 0, 0}}};
  for (const Case& c : cases) {
    const auto s = RunChecked(c.Adapter, c.Clock, 200, 200, Seconds(240));
    SCOPED_TRACE(int(c.Adapter));
    EXPECT_EQ(s->Check->Failure, "");
    EXPECT_GE(s->Check->Rollbacks, 5u);
    // The script may end the session while it plays the last frames again.
    EXPECT_GE(s->Check->RerunFrames, 200u * (s->Check->Rollbacks - 1) + 1);
    EXPECT_GE(s->Seen.HighestRound, 2) << "the session should go through several rounds";
  }
}

TEST(SavedState, RefusedOutsideTheFramesOfARound) {
  const auto s = RunChecked(AdapterCode::Vga, DateTime{}, 1, 1, Seconds(5));
  ASSERT_NE(s->Seen.MenuRefusal, nullptr);
  EXPECT_STREQ(s->Seen.MenuRefusal, "the program is not between two frames of a round");
}

TEST(SyncTest, AFrameThatComesOutDifferentStopsTheSession) {
  const auto s = RunChecked(AdapterCode::Vga, DateTime{}, 4, 1, Seconds(60), true);
  EXPECT_NE(s->Check->Failure.find("differs from its first run in:"), std::string::npos) << s->Check->Failure;
  EXPECT_NE(s->Check->Failure.find("the round state"), std::string::npos) << s->Check->Failure;
  std::string message;
  EXPECT_EQ(SyncTestOutcome(*s->Check, s->Status, message), HostStatus::SyncDiffers);
  EXPECT_EQ(message, s->Check->Failure);
}

}  // namespace
