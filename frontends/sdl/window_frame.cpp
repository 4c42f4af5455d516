#include "frontends/sdl/window_frame.h"

#include <SDL.h>

// Last: Xlib's macros would clash with our own names.
#include <SDL_syswm.h>

namespace {

constexpr int FrameWaitMilliseconds = 300;
constexpr int FrameLookMilliseconds = 5;

bool Framed(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0;
}

// A window manager that follows the desktop conventions names its check window on the root.
bool WindowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return false;
#endif
}

}  // namespace

void AwaitFrame(SDL_Window* window) {
  if (!window || Framed(window) || !WindowManagerRuns(window)) return;
  // The events stay queued for the host: pumping only reads them in.
  for (int waited = 0; waited < FrameWaitMilliseconds && !Framed(window); waited += FrameLookMilliseconds) {
    SDL_Delay(FrameLookMilliseconds);
    SDL_PumpEvents();
  }
}
