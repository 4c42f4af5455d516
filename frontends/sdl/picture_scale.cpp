/*
 * Scales the picture into an output of 32-bit pixels by nearest neighbour, using lookup tables.
 * PlacePicture must fill the ScaleMap first; FillBorders and ScaleRows then rely on it and on an
 * output of the size it was made for. SamePlacement tells whether the map still fits, so the
 * tables are rebuilt only when a size changes, and ScaleRows can redraw just some picture rows.
 */
#include "frontends/sdl/picture_scale.h"

#include <algorithm>
#include <cstring>

namespace {

void FillRect(OutputPixels out, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  for (int row = y; row < y + height; ++row) {
    uint32_t* p = out.Pixels + int64_t(row) * out.Pitch + x;
    std::fill(p, p + width, 0u);
  }
}

// The first output row that shows picture row `row` or a later one.
int FirstOutputRow(const ScaleMap& map, int row) {
  // SourceRow never decreases, which the binary search needs. Past the last shown row the result
  // is map.Height.
  return int(std::lower_bound(map.SourceRow, map.SourceRow + map.Height, uint16_t(row)) - map.SourceRow);
}

void ScaleLine(const ScaleMap& map, const uint32_t* from, uint32_t* to) {
  // Equal and doubled widths need no table, as the column under each output pixel's centre is then
  // plain x or x / 2.
  if (map.Width == map.PictureWidth) {
    std::memcpy(to, from, sizeof(uint32_t) * size_t(map.Width));
  } else if (map.Width == 2 * map.PictureWidth) {
    for (int x = 0; x < map.PictureWidth; ++x) to[2 * x] = to[2 * x + 1] = from[x];
  } else {
    for (int x = 0; x < map.Width; ++x) to[x] = from[map.SourceColumn[x]];
  }
}

}  // namespace

OutputRect PictureRect(int outWidth, int outHeight, int pictureWidth, int pictureHeight, bool aspect) {
  const int64_t shapeWidth = aspect ? 4 : pictureWidth;
  const int64_t shapeHeight = aspect ? 3 : pictureHeight;
  OutputRect r{0, 0, outWidth, outHeight};
  if (shapeWidth <= 0 || shapeHeight <= 0) return r;
  // Cross-multiplying compares the shapes without rounding. For 4:3 in 1920 x 1080, 5760 > 4320,
  // so the height limits: the width becomes 1440 and X 240.
  if (int64_t(outWidth) * shapeHeight > int64_t(outHeight) * shapeWidth)
    r.Width = int(int64_t(outHeight) * shapeWidth / shapeHeight);
  else
    r.Height = int(int64_t(outWidth) * shapeHeight / shapeWidth);
  r.X = (outWidth - r.Width) / 2;
  r.Y = (outHeight - r.Height) / 2;
  return r;
}

void PlacePicture(ScaleMap& map, int outWidth, int outHeight, int pictureWidth, int pictureHeight, bool aspect) {
  map.OutWidth = outWidth;
  map.OutHeight = outHeight;
  map.PictureWidth = pictureWidth;
  map.PictureHeight = pictureHeight;
  if (pictureWidth <= 0 || pictureHeight <= 0) {
    map.X = map.Y = map.Width = map.Height = 0;  // nothing to show: all border
    return;
  }
  const OutputRect r = PictureRect(outWidth, outHeight, pictureWidth, pictureHeight, aspect);
  map.X = r.X;
  map.Y = r.Y;
  // The clamp keeps the loops below inside the fixed tables.
  map.Width = std::clamp(r.Width, 0, ScaleMap::MaxOutput);
  map.Height = std::clamp(r.Height, 0, ScaleMap::MaxOutput);
  // Each output pixel shows the picture pixel under its centre.
  for (int x = 0; x < map.Width; ++x)
    map.SourceColumn[x] = uint16_t((int64_t(2 * x + 1) * pictureWidth) / (2 * int64_t(map.Width)));
  // For 200 rows shown on 400, output rows 0, 1 and 2 give 200 / 800, 600 / 800 and 1000 / 800, so
  // picture rows 0, 0 and 1. The result stays below pictureHeight, since 2 * y + 1 is less than 2
  // * map.Height.
  for (int y = 0; y < map.Height; ++y)
    map.SourceRow[y] = uint16_t((int64_t(2 * y + 1) * pictureHeight) / (2 * int64_t(map.Height)));
}

// The aspect setting is not compared, so a caller that changes it has to call PlacePicture itself.
bool SamePlacement(const ScaleMap& map, int outWidth, int outHeight, int pictureWidth, int pictureHeight) {
  return map.OutWidth == outWidth && map.OutHeight == outHeight && map.PictureWidth == pictureWidth &&
         map.PictureHeight == pictureHeight;
}

void FillBorders(const ScaleMap& map, OutputPixels out) {
  const int right = map.X + map.Width;
  const int bottom = map.Y + map.Height;
  // The top and bottom strips take the full width and the sides only the picture's height.
  // FillRect skips strips without an area.
  FillRect(out, 0, 0, map.OutWidth, map.Y);
  FillRect(out, 0, bottom, map.OutWidth, map.OutHeight - bottom);
  FillRect(out, 0, map.Y, map.X, map.Height);
  FillRect(out, right, map.Y, map.OutWidth - right, map.Height);
}

RowSpan ScaleRows(const ScaleMap& map, const Picture& picture, RowSpan rows, OutputPixels out) {
  // At double height, picture rows [10, 20) become output rows [20, 40). When the picture is
  // shrunk the span can be empty: with 400 rows on 200, picture row 0 alone is not shown.
  const RowSpan span{FirstOutputRow(map, rows.First), FirstOutputRow(map, rows.End)};
  const uint32_t* previous = nullptr;
  int previousRow = -1;
  for (int y = span.First; y < span.End; ++y) {
    uint32_t* to = out.Pixels + int64_t(map.Y + y) * out.Pitch + map.X;
    const int row = map.SourceRow[y];
    // Rows shown more than once are copied from the line just made.
    if (row == previousRow)
      std::memcpy(to, previous, sizeof(uint32_t) * size_t(map.Width));
    else
      ScaleLine(map, picture.Pixels + row * Picture::MaxWidth, to);
    previous = to;
    previousRow = row;
  }
  return RowSpan{map.Y + span.First, map.Y + span.End};
}
