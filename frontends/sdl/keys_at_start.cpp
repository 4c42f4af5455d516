#include "frontends/sdl/keys_at_start.h"

#include "frontends/sdl/key_input.h"
#include "frontends/sdl/key_map.h"

#include <SDL.h>

#include <algorithm>

#include "frontends/sdl/event_handler.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/stop_signals.h"

// Last: Xlib's macros (None, CursorShape) would clash with our own names.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>
#endif

namespace {

// Only the shift keys: any other key still down is most likely the Enter
// that started the program, and DOS took its press.
constexpr SDL_Scancode Modifiers[] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL,  SDL_SCANCODE_LALT,
                                      SDL_SCANCODE_RALT,  SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT};

// How long to give the window manager to focus the new window when only SDL's
// key state can tell: SDL learns which keys are held only with the focus.
constexpr PitTime FocusWait = PitFromMilliseconds(200);

bool SendHeld(SdlHost& host, Pc& pc, SDL_Scancode s) {
  const PcKey key = PcKeyOf(s);
  return !IsDown(host.Route.Held, key) && KeyboardKey(host, pc, s, true);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X server knows which keys are down whoever has the focus, so this works
// without a window manager too. False when the window is not on X11.
bool SendHeldByX(SdlHost& host, Pc& pc) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!host.Window.Window || !SDL_GetWindowWMInfo(host.Window.Window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  // By key symbol, as the keyboard's layout has them.
  struct Held {
    KeySym Symbol;
    SDL_Scancode Key;
  };
  static constexpr Held Symbols[] = {{XK_Control_L, SDL_SCANCODE_LCTRL}, {XK_Control_R, SDL_SCANCODE_RCTRL},
                                     {XK_Alt_L, SDL_SCANCODE_LALT},      {XK_Alt_R, SDL_SCANCODE_RALT},
                                     {XK_ISO_Level3_Shift, SDL_SCANCODE_RALT}, {XK_Shift_L, SDL_SCANCODE_LSHIFT},
                                     {XK_Shift_R, SDL_SCANCODE_RSHIFT}};
  for (const Held& h : Symbols) {
    const KeyCode code = XKeysymToKeycode(display, h.Symbol);
    if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) SendHeld(host, pc, h.Key);
  }
  return true;
}
#else
bool SendHeldByX(SdlHost&, Pc&) { return false; }
#endif

bool HasFocus(const SdlHost& host) {
  return (SDL_GetWindowFlags(host.Window.Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Elsewhere SDL's own key state, once the window has the focus (or the wait is over).
void SendHeldBySdl(SdlHost& host, Pc& pc) {
  const PitTime giveUp = PitSinceStart(host.Real) + FocusWait;
  while (!HasFocus(host) && !pc.QuitRequested) {
    const PitTime now = PitSinceStart(host.Real);
    if (now >= giveUp) break;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(std::max<uint64_t>(1, MillisecondsFromPit(giveUp - now)))))
      HandleEvent(host, pc, e);
  }
  TakePendingEvents(host, pc, 0);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (SDL_Scancode s : Modifiers)
    if (s < count && state[s]) SendHeld(host, pc, s);
  // The modifier state can know of a held Ctrl or Alt that the key state missed.
  const SDL_Keymod mod = SDL_GetModState();
  const auto either = [&](SDL_Scancode a, SDL_Scancode b) {
    return IsDown(host.Route.Held, PcKeyOf(a)) || IsDown(host.Route.Held, PcKeyOf(b));
  };
  if ((mod & KMOD_CTRL) && !either(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL)) SendHeld(host, pc, SDL_SCANCODE_LCTRL);
  if ((mod & KMOD_ALT) && !either(SDL_SCANCODE_LALT, SDL_SCANCODE_RALT)) SendHeld(host, pc, SDL_SCANCODE_LALT);
}

}  // namespace

void TakeKeysHeldAtStart(SdlHost& host, Pc& pc) {
  // Both machines of a network session start alike, and a replay brings the
  // keys held at its start: keys held here stay out.
  if (host.Route.Gate || host.Replay) return;
  TakePendingEvents(host, pc, 0);
  if (!SendHeldByX(host, pc)) SendHeldBySdl(host, pc);
  if (StopSignalled()) pc.QuitRequested = true;
}
