#include "host/sdl/window.h"

#include <SDL.h>

#include "host/sdl/event_wait.h"

namespace {

// A multiple of the picture's width and 4:3 (or its own) height; with no
// scale asked for, the largest of 1x and 2x that fits on the desktop.
void DefaultSize(const HostOptions& options, PictureSize picture, int& width, int& height) {
  const int baseWidth = picture.Width;
  const int baseHeight = options.Aspect ? picture.Width * 3 / 4 : picture.Height;
  int scale = options.Scale;
  if (scale <= 0) {
    scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && 2 * baseWidth <= usable.w && 2 * baseHeight <= usable.h)
      scale = 2;
  }
  width = baseWidth * scale;
  height = baseHeight * scale;
}

void ShowMouseFor(const SdlWindow& w) { SDL_ShowCursor(w.Fullscreen ? SDL_DISABLE : SDL_ENABLE); }

// The window's own pixels in the picture's layout, 0x00RRGGBB words, shown
// by the windowing system itself (shared memory on X11). A picture changes
// only some rows at a time, so copying those few costs less than a 3D
// driver, which on a machine without a GPU renders in software with threads
// of its own and holds tens of megabytes. SDL would otherwise back the
// surface with such a renderer; setting SDL_FRAMEBUFFER_ACCELERATION in the
// environment still chooses that.
bool OpenSurface(SdlWindow& w) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(w.Window);
  if (!s || (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  SDL_FillRect(s, nullptr, 0);
  SDL_UpdateWindowSurface(w.Window);
  return true;
}

}  // namespace

bool OpenWindow(SdlWindow& w, const HostOptions& options, PictureSize picture) {
  int width = 0, height = 0;
  DefaultSize(options, picture, width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.Window = SDL_CreateWindow("DREDMOLE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w.Window) return false;
  w.Fullscreen = options.Fullscreen;
  ShowMouseFor(w);
  w.EventConnection = EventConnectionOf(w.Window);
  if (OpenSurface(w)) return true;
  // No vsync: a frame goes out the moment the program finishes it, and the
  // host sleeps between frames anyway.
  w.Renderer = SDL_CreateRenderer(w.Window, -1, SDL_RENDERER_ACCELERATED);
  if (!w.Renderer) w.Renderer = SDL_CreateRenderer(w.Window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.Renderer) {
    CloseWindow(w);
    return false;
  }
  SDL_SetRenderDrawColor(w.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.Renderer);
  SDL_RenderPresent(w.Renderer);
  return true;
}

void CloseWindow(SdlWindow& w) {
  if (w.Renderer) SDL_DestroyRenderer(w.Renderer);
  if (w.Window) SDL_DestroyWindow(w.Window);
  w.Renderer = nullptr;
  w.Window = nullptr;
  w.EventConnection = -1;
}

void ToggleFullscreen(SdlWindow& w) {
  if (SDL_SetWindowFullscreen(w.Window, w.Fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  w.Fullscreen = !w.Fullscreen;
  ShowMouseFor(w);
}
