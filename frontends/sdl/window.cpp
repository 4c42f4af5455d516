#include "frontends/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "session/output/icon.h"
#include "frontends/sdl/event_wait.h"
#include "frontends/sdl/window_frame.h"

namespace {

int BaseHeight(const HostOptions& options, PictureSize picture) {
  return options.Aspect ? picture.Width * 3 / 4 : picture.Height;
}

// The usable desktop less the decorations (known once a window exists).
bool Space(SDL_Window* window, int& width, int& height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(window ? SDL_GetWindowDisplayIndex(window) : 0, &usable) != 0) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window) SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
  width = usable.w - left - right;
  height = usable.h - top - bottom;
  return true;
}

// A multiple of the picture's width and 4:3 (or its own) height: the one asked
// for, or the largest that fits; one asked for that does not fit is reduced.
void FitSize(SDL_Window* window, const HostOptions& options, PictureSize picture, bool say, int& width,
             int& height) {
  const int baseWidth = picture.Width;
  const int baseHeight = BaseHeight(options, picture);
  int spaceWidth = 0, spaceHeight = 0;
  int scale = options.Scale > 0 ? options.Scale : 1;
  if (Space(window, spaceWidth, spaceHeight)) {
    scale = FittingScale(options.Scale, spaceWidth, spaceHeight, baseWidth, baseHeight);
    if (say && options.Scale > scale)
      std::fprintf(stderr, "dredmole: scale %d does not fit the screen (%d x %d free); using %d\n", options.Scale,
                   spaceWidth, spaceHeight, scale);
  }
  width = baseWidth * scale;
  height = baseHeight * scale;
}

void SetIcon(SDL_Window* window) {
  constexpr int Scale = 2;
  static uint32_t pixels[IconSize * Scale * IconSize * Scale];
  IconPixels(pixels, Scale);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, IconSize * Scale, IconSize * Scale, 32,
                                                         IconSize * Scale * 4, SDL_PIXELFORMAT_RGB888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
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

int FittingScale(int asked, int spaceWidth, int spaceHeight, int baseWidth, int baseHeight) {
  const int fits = std::max(1, std::min(spaceWidth / baseWidth, spaceHeight / baseHeight));
  return asked > 0 ? std::min(asked, fits) : fits;
}

bool OpenWindow(SdlWindow& w, const HostOptions& options, PictureSize picture) {
  int width = 0, height = 0;
  FitSize(nullptr, options, picture, false, width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.Window = SDL_CreateWindow("DREDMOLE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!w.Window) return false;
  SetIcon(w.Window);
  // The window manager frames the window only once it is shown; then, with
  // the decorations known, the size that really fits.
  SDL_ShowWindow(w.Window);
  AwaitFrame(w.Window);
  FitSize(w.Window, options, picture, true, width, height);
  SDL_SetWindowSize(w.Window, width, height);
  SDL_SetWindowPosition(w.Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  w.Fullscreen = options.Fullscreen;
  w.Width = width;
  w.Height = height;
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
  if (!w.Fullscreen) {
    SDL_GetWindowPosition(w.Window, &w.X, &w.Y);
    SDL_GetWindowSize(w.Window, &w.Width, &w.Height);
  }
  if (SDL_SetWindowFullscreen(w.Window, w.Fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  w.Fullscreen = !w.Fullscreen;
  // Without a window manager nothing else would put the window back as it was.
  if (!w.Fullscreen) {
    SDL_SetWindowSize(w.Window, w.Width, w.Height);
    if (w.X != 0 || w.Y != 0) SDL_SetWindowPosition(w.Window, w.X, w.Y);
  }
  ShowMouseFor(w);
}
