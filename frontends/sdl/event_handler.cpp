#include "frontends/sdl/event_handler.h"

#include <SDL.h>

#include "session/peer_gate.h"
#include "frontends/sdl/gamepad.h"
#include "frontends/sdl/key_input.h"
#include "frontends/sdl/key_map.h"
#include "frontends/sdl/launcher_screen.h"
#include "frontends/sdl/pause.h"
#include "frontends/sdl/replay_keys.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/window.h"
#include "frontends/sdl/window_keys.h"

namespace {

bool RequestQuit(SdlHost& host, Pc& pc) {
  host.WindowClosed = true;
  if (pc.QuitRequested) return false;
  pc.QuitRequested = true;
  return true;
}

// The match's own keyboard routine is in place: there Enter is GREEN's fire key
// and Alt lies beside BLUE's, so Enter with Alt held must still reach the program.
bool ProgramTakesEveryKey(const Pc& pc) { return !(GetInterruptVector(pc, 9) == BiosKeyboardRoutine); }

bool HandleKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
  const SDL_Scancode scancode = key.keysym.scancode;
  // F11, and in the menus the Enter of Alt+Enter, switch fullscreen; the program never sees them.
  if (scancode == SDL_SCANCODE_F11) {
    if (down && !key.repeat) ToggleFullscreen(host.Window);
    return false;
  }
  if (scancode == SDL_SCANCODE_RETURN) {
    if (down && !key.repeat && (key.keysym.mod & KMOD_ALT) && !ProgramTakesEveryKey(pc)) {
      host.EnterSwallowed = true;
      ToggleFullscreen(host.Window);
      return false;
    }
    if (host.EnterSwallowed) {
      if (!down) host.EnterSwallowed = false;
      return false;
    }
  }
  if (host.Replay) return TakeReplayKey(host, pc, key);
  if (TakeWindowKey(host, pc, key)) return false;
  return KeyboardKey(host, pc, scancode, down);
}

bool HandleWindowEvent(SdlHost& host, Pc& pc, const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: return RequestQuit(host, pc);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go of in another window would otherwise stay down here.
      host.EnterSwallowed = false;
      PauseForFocus(host, true);
      return LetGoOfEverything(host, pc);
    case SDL_WINDOWEVENT_FOCUS_GAINED: PauseForFocus(host, false); return false;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: Redraw(host.Screen, host.Window.Window); return false;
    default: return false;
  }
}

}  // namespace

bool HandleEvent(SdlHost& host, Pc& pc, const SDL_Event& e) {
  bool input = false;
  if (TakeMenuEvent(host, pc, e, input)) return input;
  switch (e.type) {
    case SDL_QUIT: return RequestQuit(host, pc);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKey(host, pc, e.key);
    case SDL_WINDOWEVENT: return HandleWindowEvent(host, pc, e.window);
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return HandlePadEvent(host, pc, e);
    case SDL_DROPFILE: {
      const bool ends = TakeDroppedFile(host, pc, e.drop.file);
      SDL_free(e.drop.file);
      return ends;
    }
    case SDL_RENDER_DEVICE_RESET:
      ForgetPicture(host.Screen);
      PresentNow(host, pc);
      return false;
    default: return false;
  }
}
