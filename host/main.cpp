// The entry point: host options, then the program on the chosen host.
#include <cstdio>
#include <memory>
#include <string>

#include "host/computer/computer_player.h"
#include "host/headless/headless_host.h"
#include "host/net/net_headless.h"
#include "host/net/net_start.h"
#include "host/wav_recorder.h"
#include "host/options.h"
#include "host/replay/replay_session.h"
#include "host/sdl/real_clock.h"
#include "host/sdl/run_sdl.h"
#include "host/settings/settings_options.h"

int main(int argc, char** argv) {
  HostOptions options;
  HostSettings settings;
  std::string error, warnings;
  const ParseOutcome outcome = ParseWithSettings(argc, argv, options, settings, error, warnings);
  std::fputs(warnings.c_str(), stderr);
  switch (outcome) {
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
  if (options.WriteConfig) return WriteConfig(options, settings);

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

  // --wav records the speaker as emulated time moves, with or without the window.
  auto wav = std::make_unique<WavRecorder>();
  if (!options.WavPath.empty() && !OpenWavRecorder(*wav, options.WavPath, options.Volume, error)) {
    std::fprintf(stderr, "dredmole: %s\n", error.c_str());
    return 2;
  }
  WavRecorder* const recorder = options.WavPath.empty() ? nullptr : wav.get();

  // --host and --join: the two machines agree on the session before either PC starts.
  std::unique_ptr<NetPlay> net;
  if (options.NetHost || !options.JoinAddress.empty()) {
    net = std::make_unique<NetPlay>();
    // A host with a window waits for the other player in it (RunSdl).
    const DateTime ownClock = options.Headless ? DefaultHeadlessClock() : LocalDateTime();
    const bool waitInWindow = options.NetHost && !options.Headless;
    if ((waitInWindow ? ListenForPeer(*net, options, ownClock, error)
                      : OpenNetSession(*net, options, ownClock, error)) != 0) {
      std::fprintf(stderr, "dredmole: %s\n", error.c_str());
      return HostStatus::NetworkFailed;
    }
  }
  const auto sessionStatus = [&](int status) { return net && net->Status ? net->Status : status; };

  if (!options.ClockGiven) {
    // Without --clock the window's PC starts at the real time, so every run is seeded anew.
    options.Clock = options.Headless ? DefaultHeadlessClock() : LocalDateTime();
    options.ClockGiven = true;
  }
  PcConfig config;
  config.Adapter = options.Adapter;
  config.FreeMemory = options.FreeMemory;
  config.Clock = options.Clock;
  if (!options.RecordPath.empty()) {
    if (!OpenReplayRecorder(replay->Recorder, options.RecordPath, config, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return HostStatus::OutputFailed;
    }
    replay->Recording = true;
  }
  if (!options.Headless)
    return FinishReplay(*replay,
                        sessionStatus(RunSdl(options, settings, config, std::move(script), recorder, net.get(), replay.get())));

  std::unique_ptr<HeadlessHost> host = net ? std::make_unique<NetHeadlessHost>(*net) : std::make_unique<HeadlessHost>();
  host->Player.Actions = std::move(script);
  host->Player.OutDir = options.OutDir;
  host->Wav = recorder;
  const auto computers = AddComputerPlayers(*host, options);
  AttachReplayParts(*host, *replay);
  auto pc = std::make_unique<Pc>(*host, config);
  const int status = RunHeadless(*host, *pc);
  return FinishReplay(*replay, FinishWav(recorder, *pc, host->Clock, sessionStatus(status)));
}
