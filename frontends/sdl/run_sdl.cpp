#include "frontends/sdl/run_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "frontends/sdl/keys_at_start.h"
#include "frontends/sdl/key_remap.h"
#include "frontends/sdl/launch_state.h"
#include "frontends/sdl/net_notice.h"
#include "frontends/start/failure_advice.h"
#include "frontends/start/start_up.h"
#include "session/os/local_time.h"
#include "session/peer_gate.h"
#include "frontends/start/build_session.h"
#include "ai/computer_player.h"
#include "frontends/sdl/event_handler.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/net_screens.h"
#include "frontends/sdl/rumble.h"
#include "session/replay/replay_seek.h"
#include "session/replay/replay_session.h"
#include "frontends/sdl/replay_keys.h"
#include "frontends/sdl/sdl_audio.h"
#include "frontends/sdl/sdl_host.h"
#include "session/output/wav_recorder.h"
#include "frontends/sdl/stop_signals.h"
#include "game/shell/startup.h"

namespace {

int NoWindow() {
  RestoreStopSignals();
  std::fputs("dredmole: cannot open a window (no display?); use --headless --script FILE to run without one\n",
             stderr);
  return 1;
}

// SDL falls back to drivers that draw nowhere; they count only when asked for by name.
bool ShowsNothing(const char* driver) {
  if (!driver) return true;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || name != asked;
}

bool HasVideoDriver(std::string_view name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (name == SDL_GetVideoDriver(i)) return true;
  return false;
}

// Without a runtime directory the Wayland library can only print an error
// of its own before it fails, so it is not tried at all then. (Only where
// there is Wayland: Windows has neither it nor X11 and needs neither.)
void LeaveOutHopelessDrivers() {
  if (SDL_getenv("SDL_VIDEODRIVER") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR")) return;
  if (HasVideoDriver("wayland")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
}

int CloseAll(SdlHost& host, int status) {
  CloseGamepads(host.Pads);
  ClosePresenter(host.Screen);
  CloseWindow(host.Window);
  SDL_Quit();
  return status;
}

constexpr const char* ReplayEnded = "The replay has ended. Choose a game, or drop another replay on the window.";
constexpr const char* ReplayDiffered =
    "The replay did not play as it was recorded (another version of DREDMOLE made it?). Choose a game.";

// A room's waiting text holds the line the other player types; it goes to
// the clipboard once, and the window says so (and, from the launcher, the way back).
std::string WithClipboard(const std::string& text, std::string& copied, bool fromLauncher) {
  const std::string back = fromLauncher ? " Esc goes back to the launcher." : "";
  const size_t from = text.find("dredmole --join ");
  if (text.rfind("Room ", 0) != 0 || from == std::string::npos) return text + back;
  const std::string line = text.substr(from, text.find("  ", from) - from);
  if (line != copied && SDL_SetClipboardText(line.c_str()) == 0) copied = line;
  if (copied != line) return text + back;
  return text + " That line is on the clipboard; in the launcher the other player types the code alone." + back;
}

// The window's side of the start-up: the wait for the other player in the
// window, the title, a replay's keys, the picture and the sound.
struct WindowFront final : FrontEnd {
  SdlHost& Host;
  Session& Run;
  LaunchState& Launch;
  ReplayControls Controls;
  SdlAudio Audio;
  bool Closed = false;  // the player closed the window while it waited
  std::string Copied;
  std::string Ending;  // why the session did not start or did not last, for the launcher
  WindowFront(SdlHost& host, Session& run, LaunchState& launch) : Host(host), Run(run), Launch(launch) {}

  HostRunner& Runner() override { return Host; }

  std::function<bool(const std::string&)> WaitShower() override {
    if (!Run.Peer) return nullptr;
    return [this](const std::string& text) {
      const std::string shown = WithClipboard(text, Copied, Launch.BackToMenu);
      return ShowWaiting(Host, PictureSizeOf(Run.Options.Machine.Adapter), shown, Closed);
    };
  }

  void MeetFailed(const std::string& why) override {
    std::fprintf(stderr, "dredmole: %s\n", why.c_str());
    if (Closed) return;
    // Why the wait ended, where the player looks: in the launcher, or for a moment before the end.
    if (Launch.BackToMenu) Ending = FailureMessage(why);
    else ShowSessionEnd(Host, why);
  }

  void Met(const std::string& title, bool) override {
    Host.Title.Base = title;
    Host.Title.Shown = title;
    SDL_SetWindowTitle(Host.Window.Window, title.c_str());
    if (Run.Replay->Replaying) Host.Replay = &Controls;
    StartClock(Host.Real);
  }

  // Jumps go back in emulated time, which a sound file being written cannot.
  int SeekSlots(const Session& s) const override { return s.Wav ? 0 : SeekerSlots; }
  void Seeking(ReplaySeeker& seeker) override { Controls.Seeker = Host.Pacer.Seeker = &seeker; }

  // The picture first (it also shows while the window waits for the focus):
  // opening a sound device can take a while.
  void Started(Pc& pc) override {
    PresentNow(Host, pc);
    OpenSdlAudio(Audio, Run.Options, pc.Speaker, Host.Real);
    Host.Audio = &Audio;
  }

  void Ended(Pc&, int status) override {
    // The other side ended the session: the player reads why where they look.
    const char* notice = Host.Route.Gate ? Host.Route.Gate->Notice() : "";
    if (*notice && Launch.BackToMenu) Ending = FailureMessage(notice);
    else if (*notice) ShowSessionEnd(Host, notice);
    // Started from the desktop, nobody sees stderr: a refused adapter or too little memory also shows here.
    if ((status == 2 || status == 3) && Run.Options.ScriptPath.empty())
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "DREDMOLE",
                               Host.Errors.empty() ? "DREDMOLE cannot run on this machine." : Host.Errors.c_str(),
                               Host.Window.Window);
    Host.Audio = nullptr;
    CloseSdlAudio(Audio);
  }
};

// One session in the window: its status, and in `ending` why it did not start or last.
int RunOne(SdlHost& host, Session& session, LaunchState& launch, std::string& ending) {
  host.QuitWhenScriptEnds = !session.Options.ScriptPath.empty();
  host.Launch = &launch;
  RumbleWatcher rumble(host.Pads);
  if (host.Settings.Rumble) AddWatcher(host, rumble);
  WindowFront front(host, session, launch);
  const int status = RunStartUp(session, front);
  ending = front.Ending;
  return status;
}

// A host for the next session, with the window, its picture and the pads of the last one.
std::unique_ptr<SdlHost> NextHost(SdlHost& last, const LaunchState& launch) {
  auto host = std::make_unique<SdlHost>();
  host->Window = last.Window;
  host->Screen = std::move(last.Screen);
  host->Pads = last.Pads;
  LetGoOfPads(host->Pads);
  host->Settings = launch.Settings;
  BuildKeyRemap(host->Remap, host->Settings);
  host->Volume = last.Volume;
  return host;
}

// The session the launcher chose, opened; 0, or the status with why in `error`.
int OpenChosen(Session& session, const LaunchState& launch, const std::vector<std::string>& arguments,
               std::string& error) {
  HostOptions options = launch.Base;
  std::vector<const char*> argv{"dredmole"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  if (ParseOptions(int(argv.size()), argv.data(), options, error) != ParseOutcome::Run) return HostStatus::BadInput;
  options.Volume = launch.Menu.Values.Volume;
  session.Faults = launch.Faults;
  const int status = OpenSession(session, options, LocalDateTime(), error);
  // The session's own lines lead with the program's name; the launcher's do not.
  if (error.rfind("dredmole: ", 0) == 0) error.erase(0, 10);
  return status;
}

// What the window says while a session is being opened (joining waits on the network).
void ShowOpening(SdlHost& host, const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0] == "--computer" || arguments[0] == "--replay") return;
  std::string line = "Starting: dredmole";
  for (const std::string& a : arguments) line += " " + a;
  DrawNotice(host.Screen, host.Window.Window, line);
}

}  // namespace

void SdlHost::BeforeStart(Pc& pc) {
  TakeKeysHeldAtStart(*this, pc);
  // Emulated time starts now, after the window, the sound and the held keys.
  SetPacedNow(Real, Clock);
  // A replay started again from its beginning hears its schedule from there.
  if (Audio) ResyncSdlAudio(*Audio, pc.Speaker);
}

int RunSdl(Session& first, LaunchState& launch) {
  const HostOptions& options = first.Options;
  // Our own handlers make SIGINT and SIGTERM a normal end of the program,
  // from the start: a signal during start-up ends it as soon as it runs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallStopSignals();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  LeaveOutHopelessDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return NoWindow();
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    return NoWindow();
  }

  auto host = std::make_unique<SdlHost>();
  if (!OpenWindow(host->Window, options, PictureSizeOf(options.Machine.Adapter))) {
    SDL_Quit();
    return NoWindow();
  }
  host->Screen.Renderer = host->Window.Renderer;
  host->Screen.Aspect = options.Aspect;
  // Keys are keys here, not text: no input method in the way (the launcher asks for text while it is open).
  SDL_StopTextInput();
  // Mouse motion would only wake the host for nothing.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  host->Settings = launch.Settings;
  BuildKeyRemap(host->Remap, host->Settings);
  host->Volume = options.Volume;
  launch.Menu.Values.Volume = options.Volume;
  OpenGamepads(host->Pads);

  std::unique_ptr<Session> next;
  Session* session = &first;
  std::string ending;
  int status = 0;
  for (;;) {
    launch.Ending = LauncherOutcome::None;
    status = RunOne(*host, *session, launch, ending);
    if (StopSignalled() || host->WindowClosed || launch.Ending == LauncherOutcome::Quit) break;
    if (session->Replay->Replaying) {
      RememberReplay(launch.Menu, session->Options.ReplayPath);
      // A replay played from the launcher (or dropped on the window) ends back there.
      if (launch.BackToMenu && ending.empty())
        ending = status == HostStatus::ReplayDiffers ? ReplayDiffered : ReplayEnded;
    }
    // Started with options, a session ends the program as before; from the launcher, a failure goes back there.
    const bool chosen = launch.Ending == LauncherOutcome::Start;
    if (!chosen && (!launch.BackToMenu || ending.empty())) break;
    std::vector<std::string> arguments = chosen ? launch.Menu.Arguments : std::vector<std::string>{};
    launch.BackToMenu = true;
    host = NextHost(*host, launch);
    ShowOpening(*host, arguments);
    next = std::make_unique<Session>();
    std::string error;
    if (OpenChosen(*next, launch, arguments, error) != 0) {
      std::fprintf(stderr, "dredmole: %s\n", error.c_str());
      ending = FailureMessage(error);
      next = std::make_unique<Session>();
      OpenChosen(*next, launch, {}, error);
    }
    // Two players on the keyboard under the launcher, which says why when a game did not start.
    launch.OpenAtProgramMenu = !ending.empty();
    launch.Menu.Message = ending;
    ending.clear();
    session = next.get();
  }
  RestoreStopSignals();
  return CloseAll(*host, status);
}
