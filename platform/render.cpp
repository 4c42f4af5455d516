#include "platform/render.h"

#include <algorithm>
#include <array>

#include "platform/font.h"

namespace {

constexpr int Columns = 80;
constexpr int CellWidth = 8;
constexpr uint32_t RowBytes = 160;

// For each glyph row byte, the eight pixels as all-ones (foreground) or zero
// masks, leftmost pixel first, so a cell row is eight selects without branches.
constexpr std::array<std::array<uint32_t, 8>, 256> MakePixelMasks() {
  std::array<std::array<uint32_t, 8>, 256> masks{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i) masks[b][i] = (b & (0x80 >> i)) ? 0xFFFFFFFFu : 0u;
  return masks;
}
constexpr std::array<std::array<uint32_t, 8>, 256> PixelMasks = MakePixelMasks();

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

void PutCellLine(uint32_t* p, uint8_t bits, uint32_t fg, uint32_t bg) {
  const std::array<uint32_t, 8>& mask = PixelMasks[bits];
  const uint32_t diff = fg ^ bg;
  for (int i = 0; i < 8; ++i) p[i] = bg ^ (diff & mask[i]);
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
  const int rowLines = RowHeightInCrtcLines(v) * linesPerCrtcLine;
  int rows = (height + rowLines - 1) / rowLines;  // the last one may be cut off
  if (t.CgaStyleCrtc) rows = std::min<int>(rows, v.Crtc[6]);
  const int glyphHeight = t.GlyphHeight;
  const uint8_t* glyphs = GlyphsOfHeight(t.GlyphHeight);
  const bool blink = BlinkEnabled(v);
  const uint8_t backgroundMask = blink ? 0x07 : 0x0F;
  const uint8_t* screen = m.TextScreen();
  const int shownLines = std::min(height, rows * rowLines);

  for (int row = 0; row < rows; ++row) {
    const int top = row * rowLines;
    const int lines = std::min(rowLines, height - top);
    const int glyphLines = std::min(lines, glyphHeight);
    for (int col = 0; col < Columns; ++col) {
      const uint32_t at = (uint32_t(row) * RowBytes + uint32_t(col) * 2) & (Address::TextScreenSize - 1);
      const uint8_t character = screen[at];
      const uint8_t attribute = screen[at + 1];
      const uint32_t bg = colours[(attribute >> 4) & backgroundMask];
      const bool hidden = blink && (attribute & 0x80) && !phase.BlinkOn;
      const uint32_t fg = hidden ? bg : colours[attribute & 15];
      const uint8_t* glyph = glyphs + character * glyphHeight;
      uint32_t* p = out.Pixels + top * Picture::MaxWidth + col * CellWidth;
      int s = 0;
      for (; s < glyphLines; ++s, p += Picture::MaxWidth) PutCellLine(p, glyph[s], fg, bg);
      for (; s < lines; ++s, p += Picture::MaxWidth) PutCellLine(p, 0, fg, bg);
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
