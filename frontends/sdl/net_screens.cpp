/*
 * Shows the texts before and after a network session and looks at the window's events meanwhile.
 * ShowWaiting is meant to be called again and again and returns at once, while ShowSessionEnd
 * blocks for up to three seconds. Both learn from TakeEvents whether the player wants out.
 */
#include "frontends/sdl/net_screens.h"

#include <SDL.h>

#include "frontends/sdl/event_wait.h"
#include "frontends/sdl/launch_state.h"
#include "frontends/sdl/net_notice.h"
#include "frontends/sdl/sdl_host.h"
#include "frontends/sdl/stop_signals.h"

namespace {

constexpr Uint32 EndShownMs = 3000;

enum class Seen { Nothing, Key, Back, Close };

// Esc and F9 leave a wait for the launcher.
bool BacksOut(SDL_Scancode s) { return s == SDL_SCANCODE_ESCAPE || s == SDL_SCANCODE_F9; }

// Takes the window's events; what matters here is whether the player wants out.
Seen TakeEvents(SdlHost& host, int waitMs) {
  // The strongest wish among the queued events wins: Close over Back, Back over any other key. Esc
  // followed by a letter is still Back.
  Seen seen = Seen::Nothing;
  SDL_Event e;
  bool more = WaitForEvent(host.Window.EventConnection, e, waitMs);
  for (; more; more = SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
      seen = Seen::Close;
    else if (e.type == SDL_KEYDOWN && !e.key.repeat && seen != Seen::Close)
      seen = BacksOut(e.key.keysym.scancode) ? Seen::Back : seen == Seen::Nothing ? Seen::Key : seen;
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
      ShowWholeFrame(host.Screen, host.Window.Window);
  }
  return StopSignalled() ? Seen::Close : seen;
}

}  // namespace

bool ShowWaiting(SdlHost& host, PictureSize size, const std::string& text, bool& closed) {
  // Repeated calls with the same text leave the window alone; an exposed window is repainted by
  // TakeEvents.
  if (host.Notice.Shown != text) {
    ShowNoticeAlone(host.Screen, host.Window.Window, size, text);
    host.Notice.Shown = text;
  }
  // The handshake itself waits on the network; the window is only looked at.
  const Seen seen = TakeEvents(host, 0);
  closed = seen == Seen::Close;
  return !closed && !(seen == Seen::Back && host.Launch && host.Launch->BackToMenu);
}

void ShowSessionEnd(SdlHost& host, const std::string& why) {
  DrawNotice(host.Screen, host.Window.Window, why);
  const Uint32 until = SDL_GetTicks() + EndShownMs;
  // The wait is worked out anew from the fixed end time, so events that are no answer, such as
  // mouse motion, do not prolong the notice.
  for (Uint32 now = SDL_GetTicks(); now < until; now = SDL_GetTicks())
    if (TakeEvents(host, int(until - now)) != Seen::Nothing) return;
}
