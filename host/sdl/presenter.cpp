/*
 * Renders the PC's picture and brings it to the window, through a renderer and texture if there is
 * a renderer, otherwise straight into the window surface. PresentIfChanged filters twice: first on
 * the inputs, then on the rendered pixels, and only rows that differ are passed on to be drawn.
 * Frame is the picture being rendered and OnScreen the one drawn last; they trade places before
 * each draw. A lost texture or a stale surface forces a full draw.
 */
#include "host/sdl/presenter.h"

#include <SDL.h>

#include <utility>

#include "host/sdl/first_picture.h"
#include "platform/pc.h"

namespace {

bool EnsureTexture(Presenter& p, int width, int height) {
  if (p.Texture && p.TextureWidth == width && p.TextureHeight == height) return true;
  if (p.Texture) SDL_DestroyTexture(p.Texture);
  // RGB888 is 0x00RRGGBB in a 32-bit word, the picture's own layout.
  p.Texture = SDL_CreateTexture(p.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  // A failed creation leaves size 0, so the next call tries again.
  p.TextureWidth = p.Texture ? width : 0;
  p.TextureHeight = p.Texture ? height : 0;
  return p.Texture != nullptr;
}

void PresentTexture(Presenter& p) {
  SDL_SetRenderDrawColor(p.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.Renderer);
  int outWidth = 0, outHeight = 0;
  if (p.Texture && SDL_GetRendererOutputSize(p.Renderer, &outWidth, &outHeight) == 0) {
    const OutputRect r = PictureRect(outWidth, outHeight, p.TextureWidth, p.TextureHeight, p.Aspect);
    const SDL_Rect to{r.X, r.Y, r.Width, r.Height};
    SDL_RenderCopy(p.Renderer, p.Texture, nullptr, &to);
  }
  SDL_RenderPresent(p.Renderer);
}

// Renderer path: the changed rows into the texture, then the whole window.
bool DrawWithRenderer(Presenter& p, RowSpan rows) {
  const Picture& picture = *p.OnScreen;
  if (picture.Width <= 0 || picture.Height <= 0) return false;
  // A new texture starts without the picture, so every row has to be uploaded, not just the
  // changed ones.
  if (!p.Texture || p.TextureWidth != picture.Width || p.TextureHeight != picture.Height) rows = {0, picture.Height};
  if (!EnsureTexture(p, picture.Width, picture.Height)) return false;
  if (!rows.Empty()) {
    const SDL_Rect changed{0, rows.First, picture.Width, rows.End - rows.First};
    // Rows lie MaxWidth pixels apart whatever the picture's width: for rows 10 to 20 the source
    // starts 10 * MaxWidth pixels in and 10 rows are copied.
    SDL_UpdateTexture(p.Texture, &changed, picture.Pixels + rows.First * Picture::MaxWidth,
                      int(sizeof(uint32_t) * Picture::MaxWidth));
  }
  PresentTexture(p);
  return true;
}

// Surface path: scaled here into the window's pixels, and only the rows that
// changed go to the display. A resized window has a new surface to fill.
bool DrawOnSurface(Presenter& p, SDL_Window* window, RowSpan rows) {
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!s) return false;
  const Picture& picture = *p.OnScreen;
  ScaleMap& map = *p.Placement;
  // Changed rows are enough only while the surface still holds the last picture at the same place
  // and scale.
  const bool full = p.SurfaceStale || !SamePlacement(map, s->w, s->h, picture.Width, picture.Height);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const OutputPixels out{static_cast<uint32_t*>(s->pixels), s->pitch / int(sizeof(uint32_t))};
  if (full) {
    PlacePicture(map, s->w, s->h, picture.Width, picture.Height, p.Aspect);
    FillBorders(map, out);
    rows = {0, picture.Height};
  }
  const RowSpan written = ScaleRows(map, picture, rows, out);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  // ScaleRows answers in window rows, not picture rows, so the rectangle sent to the display is
  // built from its result.
  const SDL_Rect changed{map.X, written.First, map.Width, written.End - written.First};
  int status = 0;
  if (full)
    status = SDL_UpdateWindowSurface(window);
  else if (changed.h > 0)
    status = SDL_UpdateWindowSurfaceRects(window, &changed, 1);
  // After a failed update the window's content is unknown; staying stale makes the next draw a
  // full one.
  p.SurfaceStale = status != 0;
  return status == 0;
}

bool Draw(Presenter& p, SDL_Window* window, RowSpan rows) {
  return p.Renderer ? DrawWithRenderer(p, rows) : DrawOnSurface(p, window, rows);
}

bool NeedsFullDraw(const Presenter& p) { return p.Renderer ? !p.Texture : p.SurfaceStale; }

}  // namespace

void PresentIfChanged(Presenter& p, SDL_Window* window, const Pc& pc, DisplayPhase phase) {
  if (p.HaveShown && !InputsChanged(*p.Shown, pc, phase)) return;
  CaptureInputs(*p.Shown, pc, phase);
  p.HaveShown = true;
  RenderPicture(pc.Video, pc.Mem, phase, *p.Frame);
  // Memory that is not on screen, or a phase nothing shows, changes no pixel.
  const RowSpan rows = ChangedRows(*p.Frame, *p.OnScreen);
  if (rows.Empty() && !NeedsFullDraw(p)) return;
  // Draw reads OnScreen, so the swap must come before it, and after ChangedRows has compared the
  // two.
  std::swap(p.Frame, p.OnScreen);
  if (!Draw(p, window, rows) || p.FirstPictureShown) return;
  p.FirstPictureShown = true;
  ReportFirstPicture();
}

void Redraw(Presenter& p, SDL_Window* window) {
  if (p.Renderer) {
    PresentTexture(p);
    return;
  }
  // Staleness makes DrawOnSurface replace the empty span below with all rows.
  p.SurfaceStale = true;
  DrawOnSurface(p, window, RowSpan{});
}

void ForgetPicture(Presenter& p) {
  if (p.Texture) SDL_DestroyTexture(p.Texture);
  p.Texture = nullptr;
  p.TextureWidth = p.TextureHeight = 0;
  p.OnScreen->Width = p.OnScreen->Height = 0;
  // Without this, unchanged inputs would end PresentIfChanged early and the lost picture would not
  // be rendered again.
  p.HaveShown = false;
  p.SurfaceStale = true;
}

void ClosePresenter(Presenter& p) {
  ForgetPicture(p);
  // The texture has to go first, as it belongs to the renderer, which is only let go of here, not
  // destroyed.
  p.Renderer = nullptr;
}

bool PictureFollowsPhase(const Pc& pc) { return BlinkCanShow(pc.Video, pc.Mem) || CursorCanShow(pc.Video, pc.Mem); }
