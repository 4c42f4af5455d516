// Jumps in a replay: back to the nearest saved state, forward, and to the
// start; the replay still meets every checkpoint of its recording.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontends/headless/headless_host.h"
#include "session/replay/replay_seek.h"
#include "session/replay/replay_session.h"

namespace {

// At the first wait past each of its times it asks for one jump, by a signed offset.
struct Jumper : SessionWatcher {
  ReplaySeeker* Seeker = nullptr;
  struct Jump {
    PitTime When;
    int64_t By;  // 0 - When: to the start
    bool Done = false;
  };
  std::vector<Jump> Jumps;
  void Waited(HostRunner& runner, Pc&) override {
    for (Jump& j : Jumps) {
      if (j.Done || runner.Clock < j.When) continue;
      j.Done = true;
      SeekReplay(*Seeker, PitTime(int64_t(runner.Clock) + j.By));
      return;
    }
  }
};

struct Outcome {
  int Status = -1;
  std::string Message;
  uint64_t Restores = 0, Restarts = 0;
};

Outcome PlayWithJumps(std::vector<Jumper::Jump> jumps) {
  HostOptions options;
  options.ReplayPath = std::string(DREDMOLE_REPLAY_DIR) + "/full_match.dmr";
  ReplayParts parts;
  std::string error;
  EXPECT_TRUE(LoadReplayFor(options, {}, parts, error)) << error;
  HeadlessHost host;
  host.EchoErrors = false;
  AttachReplayParts(host, parts);
  ReplaySeeker seeker(parts.Player, 4, 2 * PitHz);
  AddWatcher(host, seeker);
  Jumper jumper;
  jumper.Seeker = &seeker;
  jumper.Jumps = std::move(jumps);
  AddWatcher(host, jumper);
  Pc pc(host, options.Machine);
  Outcome o;
  o.Status = ReplayOutcome(parts.Player, RunReplaySession(host, pc, seeker), o.Message);
  o.Restores = seeker.Restores;
  o.Restarts = seeker.Restarts;
  return o;
}

constexpr int64_t Seconds(int64_t s) { return s * int64_t(PitHz); }

TEST(ReplaySeek, JumpsBackForwardAndToTheStartKeepEveryCheckpoint) {
  const Outcome o = PlayWithJumps({{PitTime(Seconds(40)), -Seconds(10)},
                                   {PitTime(Seconds(50)), Seconds(10)},
                                   {PitTime(Seconds(70)), -Seconds(10)},
                                   {PitTime(Seconds(80)), -Seconds(80)}});
  EXPECT_EQ(o.Status, 0) << o.Message;
  EXPECT_EQ(o.Message, "");
  EXPECT_GE(o.Restores, 1u);
  EXPECT_EQ(o.Restarts, 1u);
}

}  // namespace
