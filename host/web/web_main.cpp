// The web page's entry point: the URL parameters, then the program on the web host.
#include <memory>
#include <string>

#include "host/computer/computer_player.h"
#include "host/local_time.h"
#include "host/web/web_host.h"
#include "host/web/web_options.h"
#include "host/web/web_page.h"
#include "host/web/web_watchers.h"

namespace {

PitTime ScriptEnd(const std::vector<ScriptAction>& script) {
  return !script.empty() && script.back().What == ScriptAction::Kind::End ? script.back().At : PitNever;
}

int Run(WebOptions& options) {
  PcConfig config;
  config.Adapter = options.Host.Adapter;
  config.FreeMemory = options.Host.FreeMemory;
  // Without clock= the PC's clock is the real one, so every page load is seeded anew.
  config.Clock = options.Host.ClockGiven ? options.Host.Clock : LocalDateTime();

  auto host = std::make_unique<WebHost>();
  ScriptHold hold(*host, ScriptEnd(options.Script));
  host->Player.Actions = std::move(options.Script);
  // A page ends only when the program does; a test's script holds where it ends.
  host->QuitWhenScriptEnds = false;
  if (options.HoldAtScriptEnd) AddInput(*host, hold);
  MatchWatcher match;
  AddWatcher(*host, match);
  KeyLogWatcher keyLog;
  if (options.KeyLog) AddWatcher(*host, keyLog);
  const auto computers = AddComputerPlayers(*host, options.Host);
  web_set_title(ComputerWindowTitle(options.Host).c_str());

  auto pc = std::make_unique<Pc>(*host, config);
  OfferKeys();
  OfferWebAudio(host->Audio, pc->Speaker, host->Real, options.Host.Volume, options.Host.Mute);
  web_set_state("running");
  // Emulated time starts now, with the page ready; the first picture is the
  // program's own, at its first wait.
  SetPacedNow(host->Real, host->Clock);
  return RunSession(*host, *pc);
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
  const int status = Run(*options);
  web_run_audio(0);
  web_set_in_match(0);
  web_show_message(status == 0 ? "The program has ended. Reload the page to play again."
                               : ("The program has ended with status " + std::to_string(status) +
                                  ". Reload the page to play again.").c_str());
  web_set_state("ended");
  return status;
}
