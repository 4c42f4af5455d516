#pragma once

#include "host/options.h"

struct SDL_Window;
struct SDL_Renderer;

// The window and its renderer.
struct SdlWindow {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  bool Fullscreen = false;
};

// False when no window can be opened (no display, or no renderer for it).
bool OpenWindow(SdlWindow& w, const HostOptions& options, int pictureHeight);
void CloseWindow(SdlWindow& w);
// Between a window and the whole desktop.
void ToggleFullscreen(SdlWindow& w);
