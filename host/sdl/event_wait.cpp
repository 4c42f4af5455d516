#include "host/sdl/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace {

bool TakeQueued(SDL_Event& e) {
  SDL_PumpEvents();
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

}  // namespace

int EventConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

bool WaitForEvent(int connection, SDL_Event& e, int milliseconds) {
  if (connection < 0) return SDL_WaitEventTimeout(&e, milliseconds) != 0;
  // The pump leaves nothing unread in Xlib's queue and nothing unsent in its
  // buffer, so the connection is the one place the next event can come from.
  if (TakeQueued(e)) return true;
  pollfd connectionReady{connection, POLLIN, 0};
  if (poll(&connectionReady, 1, milliseconds) <= 0) return false;
  return TakeQueued(e);
}
