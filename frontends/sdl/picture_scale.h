#pragma once
#include <cstdint>

#include "platform/row_spans.h"
#include "platform/render.h"

// Where the picture goes in an output of some size, and which picture pixel
// each output pixel shows (nearest neighbour): worked out once per size.
struct ScaleMap {
  static constexpr int MaxOutput = 8192;  // larger outputs show the picture in the top-left 8192 x 8192
  int OutWidth = 0, OutHeight = 0;
  int PictureWidth = 0, PictureHeight = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;  // the picture's rectangle in the output
  uint16_t SourceColumn[MaxOutput];
  uint16_t SourceRow[MaxOutput];
};

struct OutputRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// The largest rectangle of the shown shape (4:3, or the picture's own) that
// fits the output, centred.
OutputRect PictureRect(int outWidth, int outHeight, int pictureWidth, int pictureHeight, bool aspect);

void PlacePicture(ScaleMap& map, int outWidth, int outHeight, int pictureWidth, int pictureHeight, bool aspect);
bool SamePlacement(const ScaleMap& map, int outWidth, int outHeight, int pictureWidth, int pictureHeight);

// Output pixels are 0x00RRGGBB words, `pitch` words from one row to the next.
struct OutputPixels {
  uint32_t* Pixels = nullptr;
  int Pitch = 0;
};

// Black around the picture's rectangle.
void FillBorders(const ScaleMap& map, OutputPixels out);
// Draws picture rows [rows.First, rows.End) scaled; returns the output rows written.
RowSpan ScaleRows(const ScaleMap& map, const Picture& picture, RowSpan rows, OutputPixels out);
