// The web page's entry point: the URL parameters, then the program on the web host.
#include <memory>
#include <string>

#include "session/os/local_time.h"
#include "session/replay/replay_seek.h"
#include "session/replay/replay_session.h"
#include "frontends/start/failure_advice.h"
#include "frontends/start/launch_entries.h"
#include "frontends/start/start_up.h"
#include "frontends/web/web_host.h"
#include "frontends/web/web_options.h"
#include "frontends/web/web_page.h"
#include "frontends/web/web_phase.h"
#include "frontends/web/web_rumble.h"
#include "frontends/web/web_watchers.h"

namespace {

// Where the page keeps the session it records (the Save button reads it).
constexpr const char* SessionFile = "/session.dmr";
// Fewer saved states than the window keeps, as the page's memory is fixed (about 1 MB each).
constexpr int PageSavedStates = 8;

PitTime ScriptEnd(const std::vector<ScriptAction>& script) {
  return !script.empty() && script.back().What == ScriptAction::Kind::End ? script.back().At : PitNever;
}

// The page's side of the start-up: a hosting page shows its room on the page
// while it meets the other player (web_meet.cpp), so it shows nothing here.
struct PageFront final : FrontEnd {
  WebHost& Host;
  WebOptions& Options;
  ScriptHold Hold;
  MatchWatcher Match;
  PhaseWatcher Phase;
  WebRumble Rumble;
  KeyLogWatcher KeyLog;
  bool Recording = false;  // the session is recorded for the Save button
  PageFront(WebHost& host, WebOptions& options) : Host(host), Options(options), Hold(host, ScriptEnd(options.Script)), Phase(host) {}

  HostRunner& Runner() override { return Host; }
  void MeetFailed(const std::string& why) override { Host.WriteError("dredmole: " + why + "\n"); }

  void Met(const std::string& title, bool networked) override {
    // A page ends only when the program does; a test's script holds where it ends.
    Host.QuitWhenScriptEnds = false;
    Host.PauseOnBlur = Options.PauseOnBlur;
    if (Options.HoldAtScriptEnd) AddInput(Host, Hold);
    AddWatcher(Host, Match);
    AddWatcher(Host, Phase);
    if (Options.Rumble) AddWatcher(Host, Rumble);
    if (Options.KeyLog) AddWatcher(Host, KeyLog);
    // A session with another machine says so: its seat, the way it travels, the round trip.
    web_set_title(title.c_str());
    if (networked) web_show_net(title.c_str());
  }

  int SeekSlots(const Session&) const override { return PageSavedStates; }
  void Seeking(ReplaySeeker& seeker) override { Host.Replay.Seeker = Host.Pacer.Seeker = &seeker; }

  // Emulated time starts as the session does (WebHost::BeforeStart); the
  // first picture is the program's own, at its first wait.
  void Started(Pc& pc) override {
    OfferKeys();
    OfferWebAudio(Host.Audio, pc.Speaker, Host.Real, Options.Host.Volume, Options.Host.Mute);
    web_set_session(Host.Replaying ? 2 : Recording ? 1 : 0);
    web_set_state("running");
  }
};

int Run(WebHost& host, WebOptions& options, Session& session) {
  std::string error;
  PageFront front(host, options);
  session.Script = std::move(options.Script);
  // Without clock= the PC's clock is the real one, so every page load is seeded anew;
  // a replay takes its settings from its file.
  if (const int status = OpenSession(session, options.Host, LocalDateTime(), error)) {
    host.WriteError(error + "\n");
    return status;
  }
  ReplayParts& replay = *session.Replay;
  // Any other session is recorded for the Save button (a page that cannot only has nothing to save).
  if (!replay.Replaying) replay.Recording = OpenReplayRecorder(replay.Recorder, SessionFile, session.Options.Machine, error);
  front.Recording = replay.Recording;
  host.Replaying = replay.Replaying;
  return RunStartUp(session, front);
}

// The program's own error lines, whole, then how it ended.
std::string EndMessage(const WebHost& host, int status, bool replaying) {
  const std::string reload = " Reload the page to play again.";
  if (status == 0) return replaying ? "The replay has ended." + reload : "The program has ended." + reload;
  std::string text = host.Errors;
  if (!text.empty() && text.back() != '\n') text += '\n';
  // No other player, or not for long: what the player can do about it, as the window's launcher says.
  if (status == HostStatus::NetworkFailed) text += WhatToDoNext(host.Errors) + "\n";
  return text + "The program has ended with status " + std::to_string(status) + "." + reload;
}

}  // namespace

int main(int argc, char** argv) {
  web_offer_entries(LaunchEntriesJson().c_str());
  auto options = std::make_unique<WebOptions>();
  std::string error;
  if (!ParseWebParameters(argc - 1, argv + 1, *options, error)) {
    web_show_message(("Bad URL parameter: " + error).c_str());
    web_set_state("error");
    return 2;
  }
  auto host = std::make_unique<WebHost>();
  auto session = std::make_unique<Session>();
  const int status = Run(*host, *options, *session);
  FlushErrorLine(*host);
  web_run_audio(0);
  web_set_in_match(0);
  web_show_message(EndMessage(*host, status, session->Replay->Replaying).c_str());
  web_set_state("ended");
  return status;
}
