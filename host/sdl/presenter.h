#pragma once
#include <cstdint>
#include <memory>

#include "platform/memory.h"
#include "platform/render.h"
#include "platform/video.h"

struct Pc;
struct SDL_Renderer;
struct SDL_Texture;

// Everything the picture is rendered from: when none of it changed, the
// picture on screen is still right and nothing needs to be drawn.
struct ScreenInputs {
  static constexpr uint32_t CursorBytes = 16;  // the cursor positions of all 8 pages
  uint8_t Text[Address::TextScreenSize];
  uint8_t Cursor[CursorBytes];
  uint8_t Video[sizeof(VideoAdapter)];
  DisplayPhase Phase;
};

// Puts the PC's picture in the window, scaled to fit with black bars.
struct Presenter {
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  int TextureWidth = 0;
  int TextureHeight = 0;
  bool Aspect = true;  // show the picture 4:3, as a monitor did, rather than with square pixels
  std::unique_ptr<Picture> Frame = std::make_unique<Picture>();     // rendered, maybe not shown
  std::unique_ptr<Picture> OnScreen = std::make_unique<Picture>();  // what the texture holds
  std::unique_ptr<ScreenInputs> Shown = std::make_unique<ScreenInputs>();
  bool HaveShown = false;
};

// Renders and shows the picture when what it is made from has changed and
// the pixels came out different.
void PresentIfChanged(Presenter& p, const Pc& pc, DisplayPhase phase);
// Shows the last picture again: the window was uncovered or resized.
void Redraw(Presenter& p);
// The texture was lost with the render device; render afresh next time.
void ForgetPicture(Presenter& p);
void ClosePresenter(Presenter& p);
