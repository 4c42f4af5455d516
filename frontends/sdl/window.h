#pragma once

#include "session/options.h"
#include "platform/render.h"

struct SDL_Window;
struct SDL_Renderer;

// The window, and its renderer where the picture cannot go straight into the
// window's own surface.
struct SdlWindow {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;  // null: pictures go to the window surface
  bool Fullscreen = false;
  int EventConnection = -1;  // where the window's events arrive (event_wait.h)
  int X = 0, Y = 0, Width = 0, Height = 0;  // the window as it was before fullscreen
};

// The largest whole multiple of the picture (base size) that fits the space,
// at least 1; `asked` (0: none) is kept when it fits.
int FittingScale(int asked, int spaceWidth, int spaceHeight, int baseWidth, int baseHeight);

// False when no window can be opened (no display, or no way to draw in it).
bool OpenWindow(SdlWindow& w, const HostOptions& options, PictureSize picture);
void CloseWindow(SdlWindow& w);
// Between a window and the whole desktop.
void ToggleFullscreen(SdlWindow& w);
