/*
 * Makes a one-line text box as a small image and blends nothing: its pixels simply replace those
 * of the output. MakeOverlay builds the image once, OverlayPlace picks its corner and whole-number
 * scale from the picture's rectangle, and DrawOverlay copies it there, clipped to the output.
 */
#include "frontends/sdl/overlay.h"

#include <algorithm>

#include "platform/font.h"

namespace {

constexpr uint32_t Background = 0x202020;
constexpr uint32_t Border = 0x909090;
constexpr uint32_t Ink = 0xFFFFFF;
constexpr int Margin = 8;  // between the picture's corner and the box, at scale 1

void DrawChar(OverlayImage& image, uint8_t c, int x0) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      if (Font8x16[c][y] & (0x80 >> x))
        image.Pixels[(OverlayImage::Pad + y) * image.Width + x0 + x] = Ink;
}

}  // namespace

void MakeOverlay(OverlayImage& image, std::string_view text) {
  const int chars = int(std::min<size_t>(text.size(), OverlayImage::MaxChars));
  if (chars == 0) {
    image.Width = image.Height = 0;
    return;
  }
  // Rows are packed at the image's current width, not at MaxWidth, so Width must be set before a
  // pixel is written.
  image.Width = chars * 8 + 2 * OverlayImage::Pad;
  image.Height = OverlayImage::MaxHeight;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const bool edge = x == 0 || y == 0 || x == image.Width - 1 || y == image.Height - 1;
      image.Pixels[y * image.Width + x] = edge ? Border : Background;
    }
  for (int i = 0; i < chars; ++i) DrawChar(image, uint8_t(text[size_t(i)]), OverlayImage::Pad + 8 * i);
}

OutputRect OverlayPlace(const OverlayImage& image, OutputRect picture) {
  // Whole steps keep the font's pixels even: 399 rows give 1, 1080 rows give 2.
  const int scale = std::max(1, picture.Height / 400);
  return OutputRect{picture.X + Margin * scale, picture.Y + Margin * scale, image.Width * scale,
                    image.Height * scale};
}

void DrawOverlay(const OverlayImage& image, OutputRect place, OutputPixels out, int outWidth, int outHeight) {
  if (image.Width == 0 || place.Width <= 0 || place.Height <= 0) return;
  const int right = std::min(place.X + place.Width, outWidth), bottom = std::min(place.Y + place.Height, outHeight);
  for (int y = std::max(place.Y, 0); y < bottom; ++y) {
    // The source row is counted from the box's own top, so a box that starts above the output
    // loses its upper rows instead of shifting. At double size, output row 5 of the box shows
    // image row 5 * 24 / 48 = 2.
    const uint32_t* from = image.Pixels + (y - place.Y) * image.Height / place.Height * image.Width;
    uint32_t* to = out.Pixels + int64_t(y) * out.Pitch;
    for (int x = std::max(place.X, 0); x < right; ++x) to[x] = from[(x - place.X) * image.Width / place.Width];
  }
}
