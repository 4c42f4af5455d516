// The host runner as every host uses it: when scripts and timed input reach
// the program, what watchers are told, and how a run that lost files ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontends/headless/headless_host.h"
#include "session/runner.h"
#include "session/held_keys.h"
#include "game/state/program.h"
#include "game/state/round_state.h"
#include "support/harness.h"

namespace {

// The constructor parses the script into the host's player, and Go then attaches watchers and
// inputs, builds the machine on that host and runs it to its end. Status stays -1 until Go has
// stored the run's result.
struct ScriptedRun {
  std::unique_ptr<HeadlessHost> Host = std::make_unique<HeadlessHost>();
  // Declared after Host, so it is destroyed before the host it was built on.
  std::unique_ptr<Pc> Machine;
  int Status = -1;
  explicit ScriptedRun(std::string_view script, const std::string& outDir = "") {
    Host->EchoErrors = false;
    std::string error;
    // A script that does not parse fails the test with the parser's message, but construction
    // carries on.
    EXPECT_TRUE(ParseScript(script, "test", Host->Player.Actions, error)) << error;
    Host->Player.OutDir = outDir;
  }
  // Watchers and inputs are passed as plain pointers and stay the caller's, so they have to
  // outlive the run.
  void Go(std::vector<SessionWatcher*> watchers = {}, std::vector<TimedInput*> inputs = {}) {
    for (SessionWatcher* w : watchers) AddWatcher(*Host, *w);
    for (TimedInput* i : inputs) AddInput(*Host, *i);
    Machine = std::make_unique<Pc>(*Host, TestConfig());
    Status = RunHeadless(*Host, *Machine);
  }
};

// Stamps each key byte with the runner's clock, so a test can compare both the order and the time
// of delivery.
struct KeyLog : SessionWatcher {
  std::vector<std::pair<PitTime, uint8_t>> Bytes;
  int Quits = 0, Ends = 0;
  void Waited(HostRunner&, Pc&) override {}
  void KeyByte(HostRunner& r, uint8_t b) override { Bytes.emplace_back(r.Clock, b); }
  void QuitAt(HostRunner&) override { ++Quits; }
  void Ended(HostRunner&, const Pc&, int) override { ++Ends; }
};

TEST(Runner, TrailingWaitIsHonoured) {
  ScriptedRun run("wait 100 ms\nsnapshot a\nwait 3000 ms\n");
  run.Go();
  EXPECT_EQ(run.Status, 0);
  // The waits add up to 100 + 3000 = 3100 ms; a run that ended at its last snapshot would stop
  // near 100 ms.
  EXPECT_GE(run.Host->Clock, PitFromMilliseconds(3100));
  EXPECT_LT(run.Host->Clock, PitFromMilliseconds(3200));
}

TEST(Runner, WatchersSeeEveryKeyByteAtItsTimeAndTheEnd) {
  ScriptedRun run("wait 500 ms\npress Up\nwait 100 ms\nrelease Up\nwait 100 ms\n");
  KeyLog log;
  run.Go({&log});
  // Up is an extended key: E0 48 when pressed, E0 C8 when released (48 with the top bit set), both
  // bytes at the same time.
  const std::vector<std::pair<PitTime, uint8_t>> want = {{PitFromMilliseconds(500), 0xE0},
                                                         {PitFromMilliseconds(500), 0x48},
                                                         {PitFromMilliseconds(600), 0xE0},
                                                         {PitFromMilliseconds(600), 0xC8}};
  EXPECT_EQ(log.Bytes, want);
  EXPECT_EQ(log.Quits, 1);
  EXPECT_EQ(log.Ends, 1);
}

// A tap is held for a tick, as the window holds one, so that a match's frame
// (which reads the held keys) sees it; a longer press is let go when asked.
TEST(Runner, ScriptTapHoldsTheKeyForOneTick) {
  ScriptedRun run("wait 500 ms\ntap Up\nwait 100 ms\npress Up\nwait 1 ms\nrelease Up\nwait 200 ms\n");
  KeyLog log;
  run.Go({&log});
  const PitTime tap = PitFromMilliseconds(500), press = PitFromMilliseconds(600);
  // The tap's hold does not delay the script, so the press still falls at 500 + 100 = 600 ms. Its
  // release is asked for at 601 ms but arrives only at press + TapHold.
  const std::vector<std::pair<PitTime, uint8_t>> want = {{tap, 0xE0},   {tap, 0x48},   {tap + TapHold, 0xE0},
                                                         {tap + TapHold, 0xC8}, {press, 0xE0}, {press, 0x48},
                                                         {press + TapHold, 0xE0}, {press + TapHold, 0xC8}};
  EXPECT_EQ(log.Bytes, want);
}

struct ShotWatch : SessionWatcher {
  bool BlueFired = false;
  void Waited(HostRunner& r, Pc&) override {
    const RoundState* round = r.Game ? r.Game->ActiveRound : nullptr;
    if (!round) return;
    // An X of -1 marks a free slot. The result is accumulated, so a shot that is gone by a later
    // wait still counts.
    for (int i = 1; i <= ShotSlots; ++i) BlueFired |= round->Shots[1][i].X != -1;
  }
};

TEST(Runner, ScriptTapDuringAMatchReachesTheGame) {
  ScriptedRun run("wait 500 ms\ntap F1\nwait 7000 ms\ntap LCtrl\nwait 500 ms\n");
  ShotWatch shots;
  run.Go({&shots});
  EXPECT_TRUE(shots.BlueFired);
}

// Input known ahead ends the wait it falls in, at its own time.
struct OneKeyAt : TimedInput {
  PitTime At;
  bool Done = false;
  PitTime DeliveredAt = 0;
  explicit OneKeyAt(PitTime at) : At(at) {}
  // Once the key is delivered there is no further time to stop for.
  PitTime NextTime() const override { return Done ? PitNever : At; }
  void ApplyDue(HostRunner& r, Pc& pc, PitTime now) override {
    if (Done || now < At) return;
    Done = true;
    // Takes the runner's clock rather than At, so the test sees when delivery really happened.
    DeliveredAt = r.Clock;
    QueueKey(pc.Keyboard, 0x39, false, true);
  }
};

TEST(Runner, TimedInputArrivesExactlyWhenDue) {
  ScriptedRun run("wait 2000 ms\n");
  OneKeyAt key(PitFromMilliseconds(777) + 3);  // between two ticks
  KeyLog log;
  run.Go({&log}, {&key});
  ASSERT_TRUE(key.Done);
  EXPECT_EQ(key.DeliveredAt, PitFromMilliseconds(777) + 3);
  // Stops the test here if the count is wrong, since the next line reads the first entry.
  ASSERT_EQ(log.Bytes.size(), 1u);
  EXPECT_EQ(log.Bytes[0].first, PitFromMilliseconds(777) + 3);
}

TEST(Runner, UnwritableOutputEndsTheRunWithAFailingStatusNamingThePath) {
  ScriptedRun run("wait 100 ms\nsnapshot first\nwait 5000 ms\nsnapshot second\n", "/nonexistent/dredmole-out");
  run.Go();
  EXPECT_EQ(run.Status, HostStatus::OutputFailed);
  EXPECT_NE(run.Host->ErrorText.find("/nonexistent/dredmole-out/first"), std::string::npos) << run.Host->ErrorText;
  // The second snapshot would be due at 5100 ms, so its name must not turn up in the errors.
  EXPECT_EQ(run.Host->ErrorText.find("second"), std::string::npos);
  EXPECT_LT(run.Host->Clock, PitFromMilliseconds(1000));  // it stopped there
}

}  // namespace
