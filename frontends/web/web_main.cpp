// The web page's entry point: the URL parameters, then the program on the web host.
#include <memory>
#include <string>

#include "ai/computer_player.h"
#include "session/peer_gate.h"
#include "session/os/local_time.h"
#include "session/replay/replay_seek.h"
#include "session/replay/replay_session.h"
#include "frontends/start/build_session.h"
#include "frontends/web/web_host.h"
#include "frontends/web/web_options.h"
#include "frontends/web/web_phase.h"
#include "frontends/web/web_page.h"
#include "frontends/web/web_rumble.h"
#include "frontends/web/web_watchers.h"

namespace {

// Where the page keeps the session it records (the Save button reads it).
constexpr const char* SessionFile = "/session.dmr";
constexpr int PageSavedStates = 8;

PitTime ScriptEnd(const std::vector<ScriptAction>& script) {
  return !script.empty() && script.back().What == ScriptAction::Kind::End ? script.back().At : PitNever;
}

int Run(WebHost& host, WebOptions& options, Session& session) {
  std::string error;
  ScriptHold hold(host, ScriptEnd(options.Script));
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
  JoinSession(session, host);
  // A hosting page meets the other player now, its room shown on the page meanwhile.
  if (const int status = MeetInWindow(session, host, nullptr, error)) {
    host.WriteError("dredmole: " + error + "\n");
    return status;
  }
  // A page ends only when the program does; a test's script holds where it ends.
  host.QuitWhenScriptEnds = false;
  host.PauseOnBlur = options.PauseOnBlur;
  if (options.HoldAtScriptEnd) AddInput(host, hold);
  MatchWatcher match;
  AddWatcher(host, match);
  PhaseWatcher phase(host);
  AddWatcher(host, phase);
  WebRumble rumble;
  if (options.Rumble) AddWatcher(host, rumble);
  KeyLogWatcher keyLog;
  if (options.KeyLog) AddWatcher(host, keyLog);
  // A session with another machine says so: its seat, the way it travels, the round trip.
  const bool networked = session.Peer != nullptr;
  web_set_title(networked ? session.Peer->Title() : ComputerWindowTitle(options.Host).c_str());
  if (networked) web_show_net(session.Peer->Title());
  host.Replaying = replay.Replaying;
  // A replay can jump (Left, Right, Home) through states saved as it plays;
  // fewer than the window keeps, as the page's memory is fixed (about 1 MB each).
  std::unique_ptr<ReplaySeeker> seeker;
  if (replay.Replaying) {
    seeker = std::make_unique<ReplaySeeker>(replay.Player, PageSavedStates);
    AddWatcher(host, *seeker);
    host.Replay.Seeker = host.Pacer.Seeker = seeker.get();
  }

  auto pc = std::make_unique<Pc>(host, session.Options.Machine);
  OfferKeys();
  OfferWebAudio(host.Audio, pc->Speaker, host.Real, options.Host.Volume, options.Host.Mute);
  web_set_session(replay.Replaying ? 2 : replay.Recording ? 1 : 0);
  web_set_state("running");
  // Emulated time starts as the session does (WebHost::BeforeStart); the
  // first picture is the program's own, at its first wait.
  return FinishSession(session, *pc, host, seeker ? RunReplaySession(host, *pc, *seeker) : RunSession(host, *pc));
}

// The program's own error lines, whole, then how it ended.
std::string EndMessage(const WebHost& host, int status, bool replaying) {
  const std::string reload = " Reload the page to play again.";
  if (status == 0) return replaying ? "The replay has ended." + reload : "The program has ended." + reload;
  std::string text = host.Errors;
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + "The program has ended with status " + std::to_string(status) + "." + reload;
}

}  // namespace

int main(int argc, char** argv) {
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
