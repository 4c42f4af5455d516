#include "frontends/sdl/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

#include "frontends/common/paced_clock.h"
#include "frontends/sdl/connection_wait.h"

namespace {

constexpr int UnwatchedSocketMs = 10;

bool TakeQueued(SDL_Event& e) {
  SDL_PumpEvents();
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

}  // namespace

int WaitMicroseconds(PitTime realSpan) { return int(SleepUnits(realSpan, LongestWait, 1000000)); }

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

bool WaitForEvent(int connection, SDL_Event& e, int microseconds, int alsoWakeOn) {
  // SDL's own wait cannot wake for the socket: it is asked again soon instead.
  if (connection < 0) {
    const int ms = (microseconds + 999) / 1000;
    return SDL_WaitEventTimeout(&e, alsoWakeOn < 0 ? ms : std::min(ms, UnwatchedSocketMs)) != 0;
  }
  // The pump leaves nothing unread in Xlib's queue and nothing unsent in its
  // buffer, so the connection is the one place the next event can come from.
  if (TakeQueued(e)) return true;
  return WaitReadable(connection, alsoWakeOn, microseconds) && TakeQueued(e);
}
