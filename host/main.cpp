// The entry point: host options, then the program on the chosen host.
#include <cstdio>
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/wav_recorder.h"
#include "host/options.h"
#include "host/replay/replay_session.h"
#include "host/sdl/real_clock.h"
#include "host/sdl/sdl_host.h"

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  switch (ParseOptions(argc, argv, options, error)) {
    case ParseOutcome::ShowHelp:
      std::fputs(UsageText(), stdout);
      return 0;
    case ParseOutcome::ShowVersion:
      std::printf("dredmole %s\n", DREDMOLE_VERSION);
      return 0;
    case ParseOutcome::Error:
      std::fprintf(stderr, "dredmole: %s\n%s", error.c_str(), UsageText());
      return 2;
    case ParseOutcome::Run:
      break;
  }
  if (!options.ReplayInfoPath.empty()) return ShowReplayInfo(options.ReplayInfoPath);

  std::vector<ScriptAction> script;
  if (!options.ScriptPath.empty() && !LoadScript(options.ScriptPath, script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  // --replay brings its own settings; --record writes down the ones this run starts from.
  auto replay = std::make_unique<ReplayParts>();
  if (!options.ReplayPath.empty() && !LoadReplayFor(options, script, *replay, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!options.ClockGiven) {
    // Without --clock the window's PC starts at the real time, so every run is seeded anew.
    options.Clock = options.Headless ? DefaultHeadlessClock() : LocalDateTime();
    options.ClockGiven = true;
  }
  PcConfig config;
  config.Adapter = options.Adapter;
  config.FreeMemory = options.FreeMemory;
  config.Clock = options.Clock;

  // --wav records the speaker as emulated time moves, with or without the window.
  auto wav = std::make_unique<WavRecorder>();
  if (!options.WavPath.empty() && !OpenWavRecorder(*wav, options.WavPath, options.Volume, error)) {
    std::fprintf(stderr, "dredmole: %s\n", error.c_str());
    return 2;
  }
  WavRecorder* const recorder = options.WavPath.empty() ? nullptr : wav.get();
  if (!options.RecordPath.empty()) {
    if (!OpenReplayRecorder(replay->Recorder, options.RecordPath, config, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return HostStatus::OutputFailed;
    }
    replay->Recording = true;
  }

  if (!options.Headless) return FinishReplay(*replay, RunSdl(options, config, std::move(script), recorder, replay.get()));

  auto host = std::make_unique<HeadlessHost>();
  host->Player.Actions = std::move(script);
  host->Player.OutDir = options.OutDir;
  host->Wav = recorder;
  AttachReplayParts(*host, *replay);
  auto pc = std::make_unique<Pc>(*host, config);
  const int status = RunHeadless(*host, *pc);
  return FinishReplay(*replay, FinishWav(recorder, *pc, host->Clock, status));
}
