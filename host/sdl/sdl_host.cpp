#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>

#include "host/replay/replay_session.h"
#include "host/sdl/event_handler.h"
#include "host/sdl/replay_controls.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_link.h"
#include "host/wav_recorder.h"
#include "host/sdl/stop_signals.h"
#include "shell/startup.h"

namespace {

// How long to give the window manager to focus the new window: only with the
// focus does SDL learn which keys are already held.
constexpr PitTime FocusWait = PitFromMilliseconds(200);

int NoWindow() {
  RestoreStopSignals();
  std::fputs("dredmole: cannot open a window (no display?); use --headless --script FILE to run without one\n",
             stderr);
  return 1;
}

int PictureHeightOf(AdapterCode code) {
  const AdapterTraits t = TraitsOf(code);
  return t.ColourText ? std::min<int>(t.ScanLines, Picture::MaxHeight) : Picture::MaxHeight;
}

// SDL falls back to drivers that draw nowhere; they count only when asked for by name.
bool ShowsNothing(const char* driver) {
  if (!driver) return true;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return !asked || name != asked;
}

// Without a runtime directory the Wayland library can only print an error
// of its own before it fails, so it is not tried at all then.
void LeaveOutHopelessDrivers() {
  if (SDL_getenv("SDL_VIDEODRIVER") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR")) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
}

bool HasFocus(const SdlHost& host) {
  return (SDL_GetWindowFlags(host.Window.Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace

// Keys held while DOS started the program went through the BIOS before it
// ran: a Ctrl+Alt held at start-up is how the program's diagnostic is asked for.
void SdlHost::BeforeStart(Pc& pc) {
  const PitTime giveUp = PitSinceStart(Real) + FocusWait;
  while (!HasFocus(*this) && !pc.QuitRequested) {
    const PitTime now = PitSinceStart(Real);
    if (now >= giveUp) break;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::max<uint64_t>(1, MillisecondsFromPit(giveUp - now)))))
      HandleEvent(*this, pc, e);
  }
  TakePendingEvents(*this, pc, 0);
  SendModifiersHeld(*this, pc);
  if (StopSignalled()) pc.QuitRequested = true;
  // Emulated time starts now, after the window, the sound and the held keys.
  SetPacedNow(Real, Clock);
}

namespace {

}  // namespace

int RunSdl(const HostOptions& options, PcConfig config, std::vector<ScriptAction> script, WavRecorder* wav,
           ReplayParts* replay) {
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
  if (!OpenWindow(host->Window, options, PictureHeightOf(config.Adapter))) {
    SDL_Quit();
    return NoWindow();
  }
  host->Screen.Renderer = host->Window.Renderer;
  host->Screen.Aspect = options.Aspect;
  // Keys are keys here, not text: no input method in the way.
  SDL_StopTextInput();
  // Mouse motion would only wake the host for nothing.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);

  // Without --clock the PC's clock is the real one, so every run is seeded anew.
  config.Clock = options.ClockGiven ? options.Clock : LocalDateTime();
  host->Player.Actions = std::move(script);
  host->Player.OutDir = options.OutDir;
  host->QuitWhenScriptEnds = !options.ScriptPath.empty();
  host->Wav = wav;
  ReplayControls controls;
  if (replay) AttachReplayParts(*host, *replay);
  if (replay && replay->Replaying) host->Replay = &controls;
  StartClock(host->Real);

  auto pc = std::make_unique<Pc>(*host, config);
  // The picture first (it also shows while the window waits for the focus):
  // opening a sound device can take a while.
  PresentNow(*host, *pc);
  SdlAudio audio;
  OpenSdlAudio(audio, options, pc->Speaker, host->Real);
  host->Audio = &audio;
  const int status = FinishWav(wav, *pc, host->Clock, RunSession(*host, *pc));

  RestoreStopSignals();
  host->Audio = nullptr;
  CloseSdlAudio(audio);
  pc.reset();
  ClosePresenter(host->Screen);
  CloseWindow(host->Window);
  SDL_Quit();
  return status;
}
