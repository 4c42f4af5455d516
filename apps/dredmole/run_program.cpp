/*
 * Parses the command line together with the settings, then takes one course and returns its exit
 * status: help, version or a usage error, a replay's information, the meeting server, writing the
 * configuration, or a game session. The courses are tested in that order, so the earlier one wins
 * when the options ask for several. A session is opened the same way for both hosts and only then
 * goes to the headless run or, with a launch state, to SDL.
 */
#include "apps/dredmole/run_program.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "frontends/headless/headless_host.h"
#include "session/os/local_time.h"
#include "session/options.h"
#include "session/os/os.h"
#include "frontends/sdl/launch_state.h"
#include "frontends/sdl/run_sdl.h"
#include "frontends/sdl/stop_signals.h"
#include "frontends/start/build_session.h"
#include "session/settings/settings_options.h"
#include "session/synctest.h"
#include "server/meet_server.h"

namespace {

int RunHeadlessSession(Session& session) {
  auto host = std::make_unique<HeadlessHost>();
  JoinSession(session, *host);
  std::unique_ptr<SyncTest> check;
  if (session.Options.SyncTest > 0) {
    check = std::make_unique<SyncTest>(session.Options.SyncTest);
    TakeOverSession(*host, *check);
  }
  // Declared after the host it refers to, so it is destroyed before it.
  auto pc = std::make_unique<Pc>(*host, session.Options.Machine);
  int status = RunHeadless(*host, *pc);
  if (check) {
    std::string message;
    // The outcome of the check replaces the status of the run, and its message is printed on
    // success too. A difference returns at once, without FinishSession.
    status = SyncTestOutcome(*check, status, message);
    std::fprintf(stderr, "dredmole: %s\n", message.c_str());
    if (status == HostStatus::SyncDiffers) return status;
  }
  return FinishSession(session, *pc, *host, status);
}

}  // namespace

int RunProgram(int argc, char** argv, const NetFaults& faults) {
  PrepareProcess();
  HostOptions options;
  HostSettings settings;
  std::string error, warnings;
  const ParseOutcome outcome = ParseWithSettings(argc, argv, options, settings, error, warnings);
  // Printed before the outcome is looked at, so warnings show even with help or an error; stderr
  // keeps them out of the text on stdout.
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
  if (options.Serve) {
    // A meeting server runs no game: rooms until a signal ends it.
    meet::ServerSetup setup;
    setup.Port = options.MeetPort;
    setup.Group.Own = options.ServerName;
    setup.MetricsAddress = options.MetricsAddress;
    setup.MetricsPort = options.MetricsPort;
    // Without a peers path LoadPeers is not called and the peers stay as ServerSetup made them.
    if (!options.PeersPath.empty() && !meet::LoadPeers(options.PeersPath, options.ServerName, setup.Group.Peers, error)) {
      std::fprintf(stderr, "dredmole: %s\n", error.c_str());
      return 2;
    }
    // Installed before the server starts, so a signal that comes while it is starting already
    // counts.
    InstallStopSignals();
    const int status = meet::RunServer(setup, StopSignalled, error);
    if (status != 0) std::fprintf(stderr, "dredmole: %s\n", error.c_str());
    return status;
  }
  if (options.WriteConfig) return WriteConfig(options, settings);

  auto session = std::make_unique<Session>();
  // Set before OpenSession, so the faults are in place while the session opens.
  session->Faults = faults;
  // A headless run starts from a fixed clock unless told otherwise, so runs repeat.
  const DateTime ownClock = options.Headless ? DefaultHeadlessClock() : LocalDateTime();
  if (const int status = OpenSession(*session, options, ownClock, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return status;
  }
  if (options.Headless) return RunHeadlessSession(*session);
  HostOptions commandLine;
  // Parsed a second time into fresh options and without the settings, so PrepareLaunch can compare
  // what the command line alone says with the options used so far.
  ParseOptions(argc, argv, commandLine, error);
  auto launch = std::make_unique<LaunchState>();
  PrepareLaunch(*launch, options, settings, commandLine, faults);
  return RunSdl(*session, *launch);
}
