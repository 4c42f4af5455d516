#pragma once
#include <cstdint>
#include <string_view>

#include "frontends/sdl/picture_scale.h"

// A short line of text the window draws over the picture for a moment
// (paused, the volume, a replay's speed): in the window's pixels, never in
// the emulated screen. The box is made once per text, 0x00RRGGBB words.
struct OverlayImage {
  static constexpr int MaxChars = 48;
  static constexpr int Pad = 4;
  static constexpr int MaxWidth = MaxChars * 8 + 2 * Pad;
  static constexpr int MaxHeight = 16 + 2 * Pad;
  int Width = 0, Height = 0;  // 0: nothing to show
  uint32_t Pixels[MaxWidth * MaxHeight] = {};
};

// The box for `text` (cut at MaxChars), in the 8 x 16 font; empty text, no box.
void MakeOverlay(OverlayImage& image, std::string_view text);
// Where the box goes over a picture shown in `picture`: its top-left corner,
// as many times its size as the picture is 400 rows high (at least once).
OutputRect OverlayPlace(const OverlayImage& image, OutputRect picture);
// The box into `out` at `place` (scaled to it), clipped to outWidth x outHeight.
void DrawOverlay(const OverlayImage& image, OutputRect place, OutputPixels out, int outWidth, int outHeight);
