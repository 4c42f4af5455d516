#include "host/sdl/presenter.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/pc.h"

namespace {

bool SameInputs(const ScreenInputs& s, const Pc& pc, DisplayPhase phase) {
  return s.Phase.BlinkOn == phase.BlinkOn && s.Phase.CursorOn == phase.CursorOn &&
         std::memcmp(s.Text, pc.Mem.TextScreen(), sizeof s.Text) == 0 &&
         std::memcmp(s.Cursor, pc.Mem.At(Address::CursorPositions), sizeof s.Cursor) == 0 &&
         std::memcmp(s.Video, &pc.Video, sizeof s.Video) == 0;
}

void CaptureInputs(ScreenInputs& s, const Pc& pc, DisplayPhase phase) {
  std::memcpy(s.Text, pc.Mem.TextScreen(), sizeof s.Text);
  std::memcpy(s.Cursor, pc.Mem.At(Address::CursorPositions), sizeof s.Cursor);
  std::memcpy(s.Video, &pc.Video, sizeof s.Video);
  s.Phase = phase;
}

bool SamePixels(const Picture& a, const Picture& b) {
  return a.Width == b.Width && a.Height == b.Height &&
         std::memcmp(a.Pixels, b.Pixels, sizeof(uint32_t) * Picture::MaxWidth * a.Height) == 0;
}

// The largest rectangle of the shown shape that fits the output, centred.
SDL_Rect PictureRect(int outWidth, int outHeight, int pictureWidth, int pictureHeight, bool aspect) {
  const int64_t shapeWidth = aspect ? 4 : pictureWidth;
  const int64_t shapeHeight = aspect ? 3 : pictureHeight;
  SDL_Rect r{0, 0, outWidth, outHeight};
  if (int64_t(outWidth) * shapeHeight > int64_t(outHeight) * shapeWidth)
    r.w = int(int64_t(outHeight) * shapeWidth / shapeHeight);
  else
    r.h = int(int64_t(outWidth) * shapeHeight / shapeWidth);
  r.x = (outWidth - r.w) / 2;
  r.y = (outHeight - r.h) / 2;
  return r;
}

bool EnsureTexture(Presenter& p, int width, int height) {
  if (p.Texture && p.TextureWidth == width && p.TextureHeight == height) return true;
  if (p.Texture) SDL_DestroyTexture(p.Texture);
  // RGB888 is 0x00RRGGBB in a 32-bit word, the picture's own layout.
  p.Texture = SDL_CreateTexture(p.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  p.TextureWidth = p.Texture ? width : 0;
  p.TextureHeight = p.Texture ? height : 0;
  return p.Texture != nullptr;
}

}  // namespace

void PresentIfChanged(Presenter& p, const Pc& pc, DisplayPhase phase) {
  if (p.HaveShown && SameInputs(*p.Shown, pc, phase)) return;
  CaptureInputs(*p.Shown, pc, phase);
  p.HaveShown = true;
  RenderPicture(pc.Video, pc.Mem, phase, *p.Frame);
  // A new blink or cursor phase often changes no pixel at all.
  if (SamePixels(*p.Frame, *p.OnScreen) && p.Texture) return;
  if (p.Frame->Width <= 0 || p.Frame->Height <= 0 || !EnsureTexture(p, p.Frame->Width, p.Frame->Height)) return;
  SDL_UpdateTexture(p.Texture, nullptr, p.Frame->Pixels, int(sizeof(uint32_t) * Picture::MaxWidth));
  std::swap(p.Frame, p.OnScreen);
  Redraw(p);
}

void Redraw(Presenter& p) {
  SDL_SetRenderDrawColor(p.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.Renderer);
  int outWidth = 0, outHeight = 0;
  if (p.Texture && SDL_GetRendererOutputSize(p.Renderer, &outWidth, &outHeight) == 0) {
    const SDL_Rect to = PictureRect(outWidth, outHeight, p.TextureWidth, p.TextureHeight, p.Aspect);
    SDL_RenderCopy(p.Renderer, p.Texture, nullptr, &to);
  }
  SDL_RenderPresent(p.Renderer);
}

void ForgetPicture(Presenter& p) {
  if (p.Texture) SDL_DestroyTexture(p.Texture);
  p.Texture = nullptr;
  p.TextureWidth = p.TextureHeight = 0;
  p.OnScreen->Width = p.OnScreen->Height = 0;
  p.HaveShown = false;
}

void ClosePresenter(Presenter& p) {
  ForgetPicture(p);
  p.Renderer = nullptr;
}
