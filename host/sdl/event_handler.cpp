#include "host/sdl/event_handler.h"

#include <SDL.h>

#include "host/sdl/replay_controls.h"
#include "host/sdl/sdl_link.h"
#include "host/sdl/window.h"

namespace {

bool RequestQuit(Pc& pc) {
  if (pc.QuitRequested) return false;
  pc.QuitRequested = true;
  return true;
}

bool HandleKey(SdlHost& host, Pc& pc, const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
  const SDL_Scancode scancode = key.keysym.scancode;
  // F11 and the Enter of Alt+Enter switch fullscreen; the program never sees them.
  if (scancode == SDL_SCANCODE_F11) {
    if (down && !key.repeat) ToggleFullscreen(host.Window);
    return false;
  }
  if (scancode == SDL_SCANCODE_RETURN) {
    if (down && !key.repeat && (key.keysym.mod & KMOD_ALT)) {
      host.EnterSwallowed = true;
      ToggleFullscreen(host.Window);
      return false;
    }
    if (host.EnterSwallowed) {
      if (!down) host.EnterSwallowed = false;
      return false;
    }
  }
  if (host.Replay) return HandleReplayKey(*host.Replay, host.Real, pc, key);
  const PcKey pcKey = PcKeyOf(scancode);
  // A repeat comes as the make code again, as a PC keyboard's typematic repeat.
  return down ? SendMake(host.Keys, pc.Keyboard, pcKey) : SendBreak(host.Keys, pc.Keyboard, pcKey);
}

bool HandleWindowEvent(SdlHost& host, Pc& pc, const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: return RequestQuit(pc);
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go of in another window would otherwise stay down here.
      host.EnterSwallowed = false;
      return ReleaseAll(host.Keys, pc.Keyboard);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: Redraw(host.Screen, host.Window.Window); return false;
    default: return false;
  }
}

}  // namespace

bool HandleEvent(SdlHost& host, Pc& pc, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return RequestQuit(pc);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKey(host, pc, e.key);
    case SDL_WINDOWEVENT: return HandleWindowEvent(host, pc, e.window);
    case SDL_RENDER_DEVICE_RESET:
      ForgetPicture(host.Screen);
      PresentNow(host, pc);
      return false;
    default: return false;
  }
}

bool SendModifiersHeld(SdlHost& host, Pc& pc) {
  // A replay brings the keys that were held at its start.
  if (host.Replay) return false;
  // Only the shift keys: any other key still down is most likely the Enter
  // that started the program, and DOS took its press.
  static constexpr SDL_Scancode Modifiers[] = {SDL_SCANCODE_LCTRL,  SDL_SCANCODE_RCTRL,  SDL_SCANCODE_LALT,
                                               SDL_SCANCODE_RALT,   SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  bool sent = false;
  for (SDL_Scancode s : Modifiers) {
    const PcKey key = PcKeyOf(s);
    if (s < count && state[s] && !IsDown(host.Keys, key)) sent |= SendMake(host.Keys, pc.Keyboard, key);
  }
  // The modifier state can know of a held Ctrl or Alt that the key state missed.
  const SDL_Keymod mod = SDL_GetModState();
  const auto either = [&](SDL_Scancode a, SDL_Scancode b) {
    return IsDown(host.Keys, PcKeyOf(a)) || IsDown(host.Keys, PcKeyOf(b));
  };
  if ((mod & KMOD_CTRL) && !either(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL))
    sent |= SendMake(host.Keys, pc.Keyboard, PcKeyOf(SDL_SCANCODE_LCTRL));
  if ((mod & KMOD_ALT) && !either(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT))
    sent |= SendMake(host.Keys, pc.Keyboard, PcKeyOf(SDL_SCANCODE_LALT));
  return sent;
}
