#include "frontends/sdl/run_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "frontends/sdl/keys_at_start.h"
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

}  // namespace

void SdlHost::BeforeStart(Pc& pc) {
  TakeKeysHeldAtStart(*this, pc);
  // Emulated time starts now, after the window, the sound and the held keys.
  SetPacedNow(Real, Clock);
  // A replay started again from its beginning hears its schedule from there.
  if (Audio) ResyncSdlAudio(*Audio, pc.Speaker);
}

int RunSdl(Session& session, const HostSettings& settings) {
  const HostOptions& options = session.Options;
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
  if (!OpenWindow(host->Window, options, PictureSizeOf(session.Options.Machine.Adapter))) {
    SDL_Quit();
    return NoWindow();
  }
  host->Screen.Renderer = host->Window.Renderer;
  host->Screen.Aspect = options.Aspect;
  // Keys are keys here, not text: no input method in the way.
  SDL_StopTextInput();
  // Mouse motion would only wake the host for nothing.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);

  host->QuitWhenScriptEnds = !options.ScriptPath.empty();
  host->Settings = settings;
  BuildKeyRemap(host->Remap, settings);
  host->Volume = options.Volume;
  OpenGamepads(host->Pads);
  RumbleWatcher rumble(host->Pads);
  if (settings.Rumble) AddWatcher(*host, rumble);
  JoinSession(session, *host);
  // A host meets the other player here, its window saying so meanwhile.
  if (session.Peer) {
    std::string why;
    const PictureSize size = PictureSizeOf(session.Options.Machine.Adapter);
    bool closed = false;
    const auto show = [&](const std::string& text) { return !(closed = !ShowWaiting(*host, size, text)); };
    if (MeetInWindow(session, *host, show, why) != 0) {
      std::fprintf(stderr, "dredmole: %s\n", why.c_str());
      // Why the wait ended, where the player looks (unless the player ended it).
      if (!closed) ShowSessionEnd(*host, why);
      RestoreStopSignals();
      return CloseAll(*host, HostStatus::NetworkFailed);
    }
  }
  host->Title.Base = session.Peer ? session.Peer->Title() : ComputerWindowTitle(options);
  host->Title.Shown = host->Title.Base;
  SDL_SetWindowTitle(host->Window.Window, host->Title.Shown.c_str());
  ReplayControls controls;
  if (session.Replay->Replaying) host->Replay = &controls;
  // Jumps go back in emulated time, which a sound file being written cannot.
  std::unique_ptr<ReplaySeeker> seeker;
  if (host->Replay && !session.Wav) {
    seeker = std::make_unique<ReplaySeeker>(session.Replay->Player);
    AddWatcher(*host, *seeker);
    controls.Seeker = host->Pacer.Seeker = seeker.get();
  }
  StartClock(host->Real);

  auto pc = std::make_unique<Pc>(*host, session.Options.Machine);
  // The picture first (it also shows while the window waits for the focus):
  // opening a sound device can take a while.
  PresentNow(*host, *pc);
  SdlAudio audio;
  OpenSdlAudio(audio, options, pc->Speaker, host->Real);
  host->Audio = &audio;
  const int status =
      FinishSession(session, *pc, *host, seeker ? RunReplaySession(*host, *pc, *seeker) : RunSession(*host, *pc));
  // The other side ended the session: the player reads why where they look.
  if (host->Route.Gate && *host->Route.Gate->Notice()) ShowSessionEnd(*host, host->Route.Gate->Notice());

  RestoreStopSignals();
  // Started from the desktop, nobody sees stderr: a refused adapter or too little memory also shows here.
  if ((status == 2 || status == 3) && options.ScriptPath.empty())
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "DREDMOLE",
                             host->Errors.empty() ? "DREDMOLE cannot run on this machine." : host->Errors.c_str(),
                             host->Window.Window);
  host->Audio = nullptr;
  CloseSdlAudio(audio);
  pc.reset();
  return CloseAll(*host, status);
}
