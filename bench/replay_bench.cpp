#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "session/replay/replay_session.h"
#include "session/fingerprint.h"
#include "game/shell/startup.h"
#include "support/headless_machine.h"

namespace {

// The corpus's five-round match (3-2, recorded with the window): it must
// replay at least 5,000 times faster than it was played.
const ReplayFile& FullMatch() {
  static const ReplayFile file = [] {
    ReplayFile f;
    std::string error;
    if (!LoadReplay(std::string(DREDMOLE_REPLAY_DIR) + "/full_match.dmr", f, error)) std::abort();
    return f;
  }();
  return file;
}

}  // namespace

static void BM_ReplayFullMatch(benchmark::State& state) {
  const ReplayFile& file = FullMatch();
  for (auto _ : state) {
    auto host = std::make_unique<HeadlessHost>();
    host->EchoErrors = false;
    auto parts = std::make_unique<ReplayParts>();
    parts->Replaying = true;
    parts->Player.File = file;
    AttachReplayParts(*host, *parts);
    auto pc = std::make_unique<Pc>(*host, file.Header.Config);
    const int status = RunHeadless(*host, *pc);
    std::string message;
    if (ReplayOutcome(parts->Player, status, message) != 0) state.SkipWithError(message.c_str());
  }
  const double seconds = double(file.EndAt) / double(PitHz);
  state.counters["match_s"] = seconds;
  // Emulated seconds per second of the replay's own time: the speed-up over real time.
  state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplayFullMatch)->Unit(benchmark::kMillisecond);

// One checkpoint: the state fingerprint of a program with its world (target: well under 1 ms).
static void BM_StateFingerprint(benchmark::State& state) {
  HeadlessMachine machine;
  AllocateWorld(*machine.Game);
  for (auto _ : state) benchmark::DoNotOptimize(StateFingerprint(*machine.Game, machine.Game->ActiveRound));
}
BENCHMARK(BM_StateFingerprint)->Unit(benchmark::kMicrosecond);
