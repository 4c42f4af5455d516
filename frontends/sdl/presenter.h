#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/sdl/overlay.h"
#include "frontends/sdl/picture_scale.h"
#include "platform/screen_changes.h"
#include "platform/render.h"

struct Pc;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

// Puts the PC's picture in the window, scaled to fit with black bars: straight
// into the window's own surface (scaled here), or, where the video driver has
// no such surface, through an SDL renderer. Only the rows whose screen memory
// changed are rendered into the window and sent to the display.
struct Presenter {
  SDL_Renderer* Renderer = nullptr;  // null: the window surface is drawn into
  SDL_Texture* Texture = nullptr;
  int TextureWidth = 0;
  int TextureHeight = 0;
  bool Aspect = true;  // show the picture 4:3, as a monitor did, rather than with square pixels
  std::unique_ptr<Picture> Frame = std::make_unique<Picture>();  // the picture the window shows
  std::unique_ptr<ScreenInputs> Shown = std::make_unique<ScreenInputs>();  // what Frame was made from
  bool HaveShown = false;
  std::unique_ptr<ScaleMap> Placement = std::make_unique<ScaleMap>();  // of Frame in the window surface
  bool SurfaceStale = true;  // the window surface needs drawing in full
  bool FirstPictureShown = false;
  // The box over the picture (overlay.h), and its texture on the renderer path.
  std::unique_ptr<OverlayImage> Overlay = std::make_unique<OverlayImage>();
  std::string OverlayText;
  SDL_Texture* OverlayTexture = nullptr;
};

// Renders and shows the picture when what it is made from has changed; true when it did.
bool PresentIfChanged(Presenter& p, SDL_Window* window, const Pc& pc, DisplayPhase phase);
// Shows the whole of Frame as it is (host drawing over the picture, net_notice.h).
void ShowWholeFrame(Presenter& p, SDL_Window* window);
// The text of the box over the picture (empty: none). True when it changed:
// then Redraw shows it.
bool SetOverlay(Presenter& p, std::string_view text);
// Shows the last picture again: the window was uncovered or resized.
void Redraw(Presenter& p, SDL_Window* window);
// The texture was lost with the render device; render afresh next time.
void ForgetPicture(Presenter& p);
void ClosePresenter(Presenter& p);
