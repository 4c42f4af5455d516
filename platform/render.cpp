#include "platform/render.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/font.h"

namespace {

constexpr int Columns = 80;
constexpr int CellWidth = 8;
constexpr uint32_t RowBytes = 160;
// Where two pixels are stored as one 64-bit word, the left one is at the lower address.
constexpr bool LeftIsLow = std::endian::native == std::endian::little;

void FillBlack(Picture& out, int height) {
  out.Width = Picture::MaxWidth;
  out.Height = height;
  std::fill(out.Pixels, out.Pixels + out.Width * out.Height, 0u);
}

const uint8_t* GlyphsOfHeight(uint8_t height) {
  switch (height) {
    case 14: return &Font8x14[0][0];
    case 8: return &Font8x8[0][0];
    default: return &Font8x16[0][0];
  }
}

// Whether every cell's glyph bits for scan line s (s > 0) are those of line s - 1.
bool SameGlyphLine(const uint8_t* const* cellGlyphs, int s, int glyphLines) {
  if (s > glyphLines) return true;  // both below the glyphs: blank
  for (int col = 0; col < Columns; ++col) {
    const unsigned bits = s < glyphLines ? cellGlyphs[col][s] : 0u;
    if (bits != cellGlyphs[col][s - 1]) return false;
  }
  return true;
}

}  // namespace

DisplayPhase PhaseAt(uint64_t milliseconds) {
  const uint64_t frame = milliseconds * 70 / 1000;
  return DisplayPhase{frame % 32 < 16, frame % 16 < 8};
}

void RenderPicture(const VideoAdapter& v, const Memory& m, DisplayPhase phase, Picture& out) {
  const AdapterTraits t = TraitsOf(v.Code);
  if (!t.ColourText) return FillBlack(out, Picture::MaxHeight);
  const int height = std::min<int>(t.ScanLines, Picture::MaxHeight);
  if (v.Mode > 3 || !VideoEnabled(v)) return FillBlack(out, height);

  out.Width = Picture::MaxWidth;
  out.Height = height;

  uint32_t colours[16];
  for (uint8_t c = 0; c < 16; ++c) {
    uint8_t rgb[3];
    ColourOf(v, c, rgb);
    colours[c] = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
  }

  const int linesPerCrtcLine = t.LinesPerCrtcLine;
  const TextLayout layout = LayoutOf(v);
  const int rowLines = layout.RowLines;
  const int rows = layout.Rows;
  const int glyphHeight = t.GlyphHeight;
  const uint8_t* glyphs = GlyphsOfHeight(t.GlyphHeight);
  const bool blink = BlinkEnabled(v);
  const uint8_t backgroundMask = blink ? 0x07 : 0x0F;
  const uint8_t* screen = m.TextScreen();
  const int shownLines = std::min(height, rows * rowLines);

  // Row by row: each cell's four two-pixel patterns (background and
  // foreground in every combination) first, then the scan lines left to
  // right, two glyph bits at a time, in the order the picture is laid out.
  uint64_t pairs[Columns][4];
  const uint8_t* cellGlyphs[Columns];
  for (int row = 0; row < rows; ++row) {
    const int top = row * rowLines;
    const int lines = std::min(rowLines, height - top);
    const int glyphLines = std::min(lines, glyphHeight);
    const uint32_t rowStart = uint32_t(row) * RowBytes;
    for (int col = 0; col < Columns; ++col) {
      const uint32_t at = (rowStart + uint32_t(col) * 2) & (Address::TextScreenSize - 1);
      const uint8_t attribute = screen[at + 1];
      const uint64_t bg = colours[(attribute >> 4) & backgroundMask];
      const bool hidden = blink && (attribute & 0x80) && !phase.BlinkOn;
      const uint64_t fg = hidden ? bg : colours[attribute & 15];
      pairs[col][0] = bg | bg << 32;
      pairs[col][1] = LeftIsLow ? bg | fg << 32 : fg | bg << 32;  // bits 01: right pixel lit
      pairs[col][2] = LeftIsLow ? fg | bg << 32 : bg | fg << 32;
      pairs[col][3] = fg | fg << 32;
      cellGlyphs[col] = glyphs + screen[at] * glyphHeight;
    }
    uint32_t* line = out.Pixels + top * Picture::MaxWidth;
    for (int s = 0; s < lines; ++s, line += Picture::MaxWidth) {
      // A scan line whose glyph bits repeat the one above (blank lines, the
      // low-res half blocks) is a copy of it.
      if (s > 0 && SameGlyphLine(cellGlyphs, s, glyphLines)) {
        std::memcpy(line, line - Picture::MaxWidth, sizeof(uint32_t) * Picture::MaxWidth);
        continue;
      }
      uint32_t* p = line;
      for (int col = 0; col < Columns; ++col, p += CellWidth) {
        const unsigned bits = s < glyphLines ? cellGlyphs[col][s] : 0u;
        const uint64_t* pair = pairs[col];
        const uint64_t four[4] = {pair[bits >> 6], pair[(bits >> 4) & 3], pair[(bits >> 2) & 3], pair[bits & 3]};
        std::memcpy(p, four, sizeof four);
      }
    }
  }
  std::fill(out.Pixels + shownLines * Picture::MaxWidth, out.Pixels + height * Picture::MaxWidth, 0u);

  // The hardware cursor: CRTC lines start..end of the cell, in the cell's
  // foreground colour. Bit 5 of the start register switches it off.
  if (!phase.CursorOn || (v.Crtc[10] & 0x60) == 0x20) return;
  const int column = m.Byte(Address::CursorPositions);
  const int row = m.Byte(Address::CursorPositions + 1);
  const int start = v.Crtc[10] & 31;
  const int end = v.Crtc[11] & 31;
  if (column >= Columns || row >= rows || start > end) return;
  const uint32_t at = (uint32_t(row) * RowBytes + uint32_t(column) * 2) & (Address::TextScreenSize - 1);
  const uint32_t fg = colours[screen[at + 1] & 15];
  const int top = row * rowLines;
  const int first = start * linesPerCrtcLine;
  const int last = std::min({(end + 1) * linesPerCrtcLine, rowLines, height - top});
  for (int s = first; s < last; ++s) {
    uint32_t* p = out.Pixels + (top + s) * Picture::MaxWidth + column * CellWidth;
    std::fill(p, p + CellWidth, fg);
  }
}

TextLayout LayoutOf(const VideoAdapter& v) {
  const AdapterTraits t = TraitsOf(v.Code);
  TextLayout l;
  l.Height = std::min<int>(t.ScanLines, Picture::MaxHeight);
  l.RowLines = RowHeightInCrtcLines(v) * t.LinesPerCrtcLine;
  l.Rows = (l.Height + l.RowLines - 1) / l.RowLines;  // the last one may be cut off
  if (t.CgaStyleCrtc) l.Rows = std::min<int>(l.Rows, v.Crtc[6]);
  return l;
}
