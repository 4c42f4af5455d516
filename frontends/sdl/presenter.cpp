/*
 * Brings the PC's picture into the window, redrawing as little as it can. PresentIfChanged finds
 * the rows that differ from the last capture, renders them into Frame and passes them to one of
 * two paths: a texture when there is a Renderer, the window's surface otherwise. Frame keeps the
 * whole picture between calls, so ShowWholeFrame can show it again without the PC. SurfaceStale
 * marks a surface that needs a full draw, and the overlay box is laid over the scaled picture,
 * never into Frame.
 */
#include "frontends/sdl/presenter.h"

#include <SDL.h>

#include "frontends/sdl/first_picture.h"
#include "platform/pc.h"

namespace {

bool HasPicture(const Picture& picture) { return picture.Width > 0 && picture.Height > 0; }

DirtyRows AllRows(const Picture& picture) {
  DirtyRows all;
  all.Add(RowSpan{0, picture.Height});
  return all;
}

// A texture of another size is replaced, and the new one has no picture yet, so the caller must
// upload all rows. On failure the stored size is 0, which makes the next draw try again with all
// rows.
bool EnsureTexture(Presenter& p, int width, int height) {
  if (p.Texture && p.TextureWidth == width && p.TextureHeight == height) return true;
  if (p.Texture) SDL_DestroyTexture(p.Texture);
  // RGB888 is 0x00RRGGBB in a 32-bit word, the picture's own layout.
  p.Texture = SDL_CreateTexture(p.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  p.TextureWidth = p.Texture ? width : 0;
  p.TextureHeight = p.Texture ? height : 0;
  return p.Texture != nullptr;
}

void CopyOverlay(Presenter& p, OutputRect picture) {
  const OverlayImage& image = *p.Overlay;
  if (image.Width == 0) return;
  // Made at the first draw after SetOverlay dropped the old one. If that fails, the picture is
  // shown without the box and the next present tries again.
  if (!p.OverlayTexture) {
    p.OverlayTexture = SDL_CreateTexture(p.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, image.Width,
                                         image.Height);
    if (!p.OverlayTexture) return;
    SDL_UpdateTexture(p.OverlayTexture, nullptr, image.Pixels, int(sizeof(uint32_t)) * image.Width);
  }
  const OutputRect r = OverlayPlace(image, picture);
  const SDL_Rect to{r.X, r.Y, r.Width, r.Height};
  SDL_RenderCopy(p.Renderer, p.OverlayTexture, nullptr, &to);
}

void PresentTexture(Presenter& p) {
  // SDL does not promise to keep the back buffer after a present, so the window is composed anew
  // each time, even for one changed row.
  SDL_SetRenderDrawColor(p.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.Renderer);
  int outWidth = 0, outHeight = 0;
  if (p.Texture && SDL_GetRendererOutputSize(p.Renderer, &outWidth, &outHeight) == 0) {
    const OutputRect r = PictureRect(outWidth, outHeight, p.TextureWidth, p.TextureHeight, p.Aspect);
    const SDL_Rect to{r.X, r.Y, r.Width, r.Height};
    SDL_RenderCopy(p.Renderer, p.Texture, nullptr, &to);
    CopyOverlay(p, r);
  }
  SDL_RenderPresent(p.Renderer);
}

// The ranges are half open: rows that end just where the box begins do not count as touching it.
bool Overlaps(const SDL_Rect* rects, int count, int top, int bottom) {
  for (int i = 0; i < count; ++i)
    if (rects[i].y < bottom && rects[i].y + rects[i].h > top) return true;
  return false;
}

// The box goes over whatever was just drawn beneath it; a new box or none
// has been drawn in full (SetOverlay), so the box's own rows change only then.
int DrawSurfaceOverlay(const Presenter& p, const ScaleMap& map, OutputPixels out, const SDL_Surface& s,
                       SDL_Rect* changed, int count, bool full) {
  if (p.Overlay->Width == 0) return count;
  const OutputRect at = OverlayPlace(*p.Overlay, OutputRect{map.X, map.Y, map.Width, map.Height});
  if (!full && !Overlaps(changed, count, at.Y, at.Y + at.Height)) return count;
  DrawOverlay(*p.Overlay, at, out, s.w, s.h);
  SDL_Rect box{at.X, at.Y, at.Width, at.Height}, whole{0, 0, s.w, s.h}, shown;
  // The box may reach past the window, and SDL wants rectangles within it. A full draw sends the
  // whole window and needs no entry.
  if (!full && SDL_IntersectRect(&box, &whole, &shown)) changed[count++] = shown;
  return count;
}

// Renderer path: the changed rows into the texture, then the whole window.
bool DrawWithRenderer(Presenter& p, DirtyRows rows) {
  const Picture& picture = *p.Frame;
  if (!HasPicture(picture)) return false;
  // Must be tested before EnsureTexture, which sets the stored size to the new one.
  if (p.TextureWidth != picture.Width || p.TextureHeight != picture.Height) rows = AllRows(picture);
  if (!EnsureTexture(p, picture.Width, picture.Height)) return false;
  for (int i = 0; i < rows.Count; ++i) {
    const RowSpan s = rows.Spans[i];
    const SDL_Rect changed{0, s.First, picture.Width, s.End - s.First};
    SDL_UpdateTexture(p.Texture, &changed, picture.Pixels + s.First * Picture::MaxWidth,
                      int(sizeof(uint32_t) * Picture::MaxWidth));
  }
  PresentTexture(p);
  return true;
}

// Surface path: the changed rows scaled into the window's pixels and only
// those sent to the display. A resized window has a new surface to fill.
bool DrawOnSurface(Presenter& p, SDL_Window* window, DirtyRows rows) {
  // Fetched for each draw because SDL invalidates the surface when the window is resized.
  SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
  const Picture& picture = *p.Frame;
  ScaleMap& map = *p.Placement;
  const bool full = p.SurfaceStale || !s || !SamePlacement(map, s->w, s->h, picture.Width, picture.Height);
  // Whatever is not drawn now is drawn in full next time.
  p.SurfaceStale = true;
  if (!s || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) return false;
  const OutputPixels out{static_cast<uint32_t*>(s->pixels), s->pitch / int(sizeof(uint32_t))};
  if (full) {
    PlacePicture(map, s->w, s->h, picture.Width, picture.Height, p.Aspect);
    FillBorders(map, out);
    rows = AllRows(picture);
  }
  // One rectangle for each span of rows and one more for the overlay box.
  SDL_Rect changed[DirtyRows::MaxSpans + 1];
  int count = 0;
  for (int i = 0; i < rows.Count; ++i) {
    const RowSpan written = ScaleRows(map, picture, rows.Spans[i], out);
    // Changed rows that a shrunk picture leaves out give an empty span, and nothing is sent for
    // them.
    if (!written.Empty()) changed[count++] = SDL_Rect{map.X, written.First, map.Width, written.End - written.First};
  }
  // Writes pixels, so it has to come before the unlock, and after the rows, which would otherwise
  // cover the box.
  count = DrawSurfaceOverlay(p, map, out, *s, changed, count, full);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  int status = 0;
  if (full)
    status = SDL_UpdateWindowSurface(window);
  else if (count > 0)
    status = SDL_UpdateWindowSurfaceRects(window, changed, count);
  // The only place that clears the mark: a failed lock or update leaves it set, and the next draw
  // repaints everything.
  p.SurfaceStale = status != 0;
  return status == 0;
}

bool Draw(Presenter& p, SDL_Window* window, const DirtyRows& rows) {
  return p.Renderer ? DrawWithRenderer(p, rows) : DrawOnSurface(p, window, rows);
}

// Lets PresentIfChanged draw even when no row changed, as after a failed draw or ForgetPicture.
bool NeedsFullDraw(const Presenter& p) { return p.Renderer ? !p.Texture : p.SurfaceStale; }

}  // namespace

bool PresentIfChanged(Presenter& p, SDL_Window* window, const Pc& pc, DisplayPhase phase) {
  DirtyRows rows;
  FindChangedRows(p.HaveShown ? p.Shown.get() : nullptr, pc, phase, rows);
  if (rows.Empty() && !NeedsFullDraw(p)) return false;
  // Has to follow FindChangedRows, which compares against the previous capture.
  CaptureInputs(*p.Shown, pc, phase);
  p.HaveShown = true;
  // Only the rows that can differ are rendered and shown; the rest of the frame still holds them.
  RenderRows(pc.Video, pc.Mem, phase, rows, *p.Frame);
  // The result says that there was something to draw, even if Draw failed. The first picture is
  // reported only after a draw that succeeded.
  if (!Draw(p, window, rows) || p.FirstPictureShown) return true;
  p.FirstPictureShown = true;
  ReportFirstPicture();
  return true;
}

// Shows Frame as it stands, with whatever the host has painted into it. Without a picture yet it
// does nothing.
void ShowWholeFrame(Presenter& p, SDL_Window* window) {
  if (!HasPicture(*p.Frame)) return;
  p.SurfaceStale = true;
  Draw(p, window, AllRows(*p.Frame));
}

// Only prepares the box. The old one stays in the window until a draw, and on the surface path it
// takes a full draw, such as Redraw, to remove it.
bool SetOverlay(Presenter& p, std::string_view text) {
  if (text == p.OverlayText) return false;
  p.OverlayText = text;
  MakeOverlay(*p.Overlay, text);
  if (p.OverlayTexture) SDL_DestroyTexture(p.OverlayTexture);
  p.OverlayTexture = nullptr;
  return true;
}

// With a renderer this shows the texture again without uploading Frame, so changes made to Frame
// itself need ShowWholeFrame.
void Redraw(Presenter& p, SDL_Window* window) {
  if (p.Renderer) {
    PresentTexture(p);
    return;
  }
  p.SurfaceStale = true;
  // No rows are needed here: the stale mark makes DrawOnSurface take them all.
  DrawOnSurface(p, window, DirtyRows{});
}

void ForgetPicture(Presenter& p) {
  if (p.Texture) SDL_DestroyTexture(p.Texture);
  if (p.OverlayTexture) SDL_DestroyTexture(p.OverlayTexture);
  p.Texture = p.OverlayTexture = nullptr;
  p.TextureWidth = p.TextureHeight = 0;
  // A size of 0 makes HasPicture false, so nothing of the old picture can be shown before a new
  // one is rendered.
  p.Frame->Width = p.Frame->Height = 0;
  p.HaveShown = false;
  p.SurfaceStale = true;
}

// The renderer is let go of, not destroyed. Call this while it still exists, because SDL frees a
// renderer's textures along with it and ForgetPicture destroys them here.
void ClosePresenter(Presenter& p) {
  ForgetPicture(p);
  p.Renderer = nullptr;
}
