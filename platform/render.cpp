#include "platform/render.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/font.h"

namespace {

constexpr int Columns = 80;
// Where two pixels are stored as one 64-bit word, the left one is at the lower address.
constexpr bool LeftIsLow = std::endian::native == std::endian::little;
// The monochrome display's green: off, normal and intense.
constexpr uint32_t MonoBlack = 0x000000, MonoNormal = 0x00AA00, MonoIntense = 0x55FF55;

void FillBlack(Picture& out, PictureSize size) {
  out.Width = size.Width;
  out.Height = size.Height;
  for (int y = 0; y < out.Height; ++y) std::fill_n(out.Pixels + y * Picture::MaxWidth, out.Width, 0u);
}

const uint8_t* GlyphsOfHeight(uint8_t height) {
  switch (height) {
    case 14: return &Font8x14[0][0];
    case 8: return &Font8x8[0][0];
    default: return &Font8x16[0][0];
  }
}

// How one cell is drawn: its two colours as the four two-dot patterns of
// background and foreground, its glyph, and what its ninth dots show.
struct CellLook {
  uint64_t Pairs[4];
  uint32_t Foreground, Background;
  const uint8_t* Glyph;
  bool LineGraphics;  // C0h-DFh: the ninth column repeats the eighth
  bool Underline;     // the row's last line is lit across the cell
};

// The cell's colours and its four two-dot patterns, made from the values
// themselves (reading them back from the cell would stall the store).
void SetColours(CellLook& c, uint32_t foreground, uint32_t background, bool underline) {
  const uint64_t bg = background, fg = foreground;
  c.Pairs[0] = bg | bg << 32;
  c.Pairs[1] = LeftIsLow ? bg | fg << 32 : fg | bg << 32;  // bits 01: right dot lit
  c.Pairs[2] = LeftIsLow ? fg | bg << 32 : bg | fg << 32;
  c.Pairs[3] = fg | fg << 32;
  c.Foreground = foreground;
  c.Background = background;
  c.Underline = underline;
}

// The colour attribute: 16 foregrounds, 8 backgrounds and blink, or 16 backgrounds.
void LookOfColourCell(CellLook& c, uint8_t attribute, const uint32_t colours[16], bool blink, bool blinkOn) {
  const uint32_t bg = colours[(attribute >> 4) & (blink ? 0x07 : 0x0F)];
  const bool hidden = blink && (attribute & 0x80) && !blinkOn;
  SetColours(c, hidden ? bg : colours[attribute & 15], bg, false);
}

// The monochrome attribute: background 7 with foreground 0 is reverse
// video, foreground 0 otherwise shows nothing, foreground 1 is underlined;
// bit 3 intensifies the foreground, bit 7 blinks it. Other backgrounds are black.
void LookOfMonoCell(CellLook& c, uint8_t attribute, bool blink, bool blinkOn) {
  const uint8_t fore = attribute & 7, back = (attribute >> 4) & 7;
  uint32_t fg = (attribute & 8) ? MonoIntense : MonoNormal, bg = MonoBlack;
  bool underline = fore == 1;
  if (fore == 0) {
    fg = MonoBlack;
    bg = back == 7 ? MonoNormal : MonoBlack;
  }
  if (blink && (attribute & 0x80) && !blinkOn) {
    fg = bg;
    underline = false;
  }
  SetColours(c, fg, bg, underline);
}

// The glyph bits of scan line s of a cell, leftmost dot in bit 7; the
// underline lights the whole line.
unsigned GlyphBits(const CellLook& c, int s, int glyphLines, int underlineLine) {
  if (c.Underline && s == underlineLine) return 0xFF;
  return s < glyphLines ? c.Glyph[s] : 0u;
}

// Whether the ninth dot of scan line s shows the foreground.
bool NinthLit(const CellLook& c, unsigned bits, int s, int underlineLine) {
  return (c.LineGraphics && (bits & 1)) || (c.Underline && s == underlineLine);
}

// Whether every cell's dots on scan line s (s > 0) are those of line s - 1.
bool SameAsLineAbove(const CellLook* cells, int s, int glyphLines, int underlineLine) {
  const bool underlined = s == underlineLine || s - 1 == underlineLine;
  if (s > glyphLines && !underlined) return true;  // blank below the glyphs
  for (int col = 0; col < Columns; ++col) {
    const CellLook& c = cells[col];
    if (GlyphBits(c, s, glyphLines, underlineLine) != GlyphBits(c, s - 1, glyphLines, underlineLine)) return false;
    if (underlined && c.Underline) return false;
  }
  return true;
}

template <int CellWidth, bool Underlines>
void DrawLineOf(const CellLook* cells, int s, int glyphLines, int underlineLine, uint32_t* p) {
  const bool glyphLine = s < glyphLines;
  for (int col = 0; col < Columns; ++col, p += CellWidth) {
    const CellLook& c = cells[col];
    const unsigned bits = Underlines ? GlyphBits(c, s, glyphLines, underlineLine) : glyphLine ? c.Glyph[s] : 0u;
    const uint64_t four[4] = {c.Pairs[bits >> 6], c.Pairs[(bits >> 4) & 3], c.Pairs[(bits >> 2) & 3], c.Pairs[bits & 3]};
    std::memcpy(p, four, sizeof four);
    if constexpr (CellWidth == 9) {
      const bool lit = Underlines ? NinthLit(c, bits, s, underlineLine) : c.LineGraphics && (bits & 1);
      p[8] = lit ? c.Foreground : c.Background;
    }
  }
}

void DrawLine(const CellLook* cells, int s, int glyphLines, int underlineLine, int cellWidth, uint32_t* p) {
  if (underlineLine >= 0) DrawLineOf<9, true>(cells, s, glyphLines, underlineLine, p);
  else if (cellWidth == 9) DrawLineOf<9, false>(cells, s, glyphLines, underlineLine, p);
  else DrawLineOf<8, false>(cells, s, glyphLines, underlineLine, p);
}

bool Touches(const DirtyRows& lines, RowSpan rowLines) {
  for (int i = 0; i < lines.Count; ++i)
    if (lines.Spans[i].First < rowLines.End && rowLines.First < lines.Spans[i].End) return true;
  return false;
}

}  // namespace

PictureSize PictureSizeOf(AdapterCode code) {
  const AdapterTraits t = TraitsOf(code);
  return PictureSize{Columns * t.CellWidth, std::min<int>(t.ScanLines, Picture::MaxHeight)};
}

DisplayPhase PhaseAt(uint64_t milliseconds) {
  const uint64_t frame = milliseconds * 70 / 1000;
  return DisplayPhase{frame % 32 < 16, frame % 16 < 8};
}

bool ShowsText(const VideoAdapter& v) {
  const AdapterTraits t = TraitsOf(v.Code);
  return ((t.ColourText && v.Mode <= 3) || (t.MonoText && v.Mode == 7)) && VideoEnabled(v);
}

bool ShowsLowResRows(const VideoAdapter& v) {
  return TraitsOf(v.Code).ColourText && v.Mode <= 3 && LayoutOf(v).Rows > 25;
}

TextLayout LayoutOf(const VideoAdapter& v) {
  const AdapterTraits t = TraitsOf(v.Code);
  TextLayout l;
  l.Height = PictureSizeOf(v.Code).Height;
  l.RowLines = RowHeightInCrtcLines(v) * t.LinesPerCrtcLine;
  l.Rows = (l.Height + l.RowLines - 1) / l.RowLines;  // the last one may be cut off
  if (t.CgaStyleCrtc) l.Rows = std::min<int>(l.Rows, v.Crtc[6]);
  return l;
}

RowSpan LinesOfRows(const TextLayout& layout, int firstRow, int endRow) {
  return RowSpan{firstRow * layout.RowLines, std::min(endRow * layout.RowLines, layout.Height)};
}

CursorPlace CursorPlaceOf(const VideoAdapter& v, const Memory& m) {
  CursorPlace c;
  // Bit 5 of the start register switches the cursor off.
  if (!ShowsText(v) || (v.Crtc[10] & 0x60) == 0x20) return c;
  const TextLayout layout = LayoutOf(v);
  c.Column = m.Byte(Address::CursorPositions);
  c.Row = m.Byte(Address::CursorPositions + 1);
  const int start = v.Crtc[10] & 31;
  const int end = v.Crtc[11] & 31;
  if (c.Column >= Columns || c.Row >= layout.Rows || start > end) return c;
  // CRTC lines start..end of the cell, cut at the row's and the picture's foot.
  const int linesPerCrtcLine = TraitsOf(v.Code).LinesPerCrtcLine;
  const int top = c.Row * layout.RowLines;
  c.First = top + start * linesPerCrtcLine;
  c.End = top + std::min({(end + 1) * linesPerCrtcLine, layout.RowLines, layout.Height - top});
  c.Shows = c.First < c.End;
  return c;
}

void RenderPicture(const VideoAdapter& v, const Memory& m, DisplayPhase phase, Picture& out) {
  DirtyRows all;
  all.Add(RowSpan{0, Picture::MaxHeight});
  RenderRows(v, m, phase, all, out);
}

void RenderRows(const VideoAdapter& v, const Memory& m, DisplayPhase phase, const DirtyRows& lines, Picture& out) {
  const AdapterTraits t = TraitsOf(v.Code);
  const PictureSize size = PictureSizeOf(v.Code);
  if (!ShowsText(v)) return FillBlack(out, size);
  const bool whole = out.Width != size.Width || out.Height != size.Height;
  out.Width = size.Width;
  out.Height = size.Height;

  uint32_t colours[16];
  for (uint8_t c = 0; c < 16; ++c) {
    uint8_t rgb[3];
    ColourOf(v, c, rgb);
    colours[c] = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
  }

  const TextLayout layout = LayoutOf(v);
  const int height = layout.Height;
  const int cellWidth = t.CellWidth;
  const int glyphHeight = t.GlyphHeight;
  const uint8_t* glyphs = GlyphsOfHeight(t.GlyphHeight);
  const bool blink = BlinkEnabled(v);
  // The ninth dots of line graphics, and the monochrome underline on the row's last CRTC line.
  const bool lineGraphics = cellWidth == 9;
  const int underlineLine = t.MonoText ? RowHeightInCrtcLines(v) - 1 : -1;
  const uint8_t* screen = m.At(ScreenAddress(v));

  // Row by row: each cell's look first, then the scan lines left to right,
  // two glyph bits at a time, in the order the picture is laid out.
  CellLook cells[Columns];
  for (int row = 0; row < layout.Rows; ++row) {
    const RowSpan rowLines = LinesOfRows(layout, row, row + 1);
    if (!whole && !Touches(lines, rowLines)) continue;
    const int lines = rowLines.End - rowLines.First;
    const int glyphLines = std::min(lines, glyphHeight);
    for (int col = 0; col < Columns; ++col) {
      const uint32_t at = CellOffset(uint32_t(row), uint32_t(col));
      const uint8_t character = screen[at];
      CellLook& c = cells[col];
      if (t.MonoText) LookOfMonoCell(c, screen[at + 1], blink, phase.BlinkOn);
      else LookOfColourCell(c, screen[at + 1], colours, blink, phase.BlinkOn);
      c.Glyph = glyphs + character * glyphHeight;
      c.LineGraphics = lineGraphics && character >= 0xC0 && character <= 0xDF;
    }
    uint32_t* line = out.Pixels + rowLines.First * Picture::MaxWidth;
    for (int s = 0; s < lines; ++s, line += Picture::MaxWidth) {
      // A scan line whose dots repeat the one above (blank lines, the low-res
      // half blocks) is a copy of it.
      if (s > 0 && SameAsLineAbove(cells, s, glyphLines, underlineLine))
        std::memcpy(line, line - Picture::MaxWidth, sizeof(uint32_t) * size_t(out.Width));
      else
        DrawLine(cells, s, glyphLines, underlineLine, cellWidth, line);
    }
  }
  const int shownLines = LinesOfRows(layout, 0, layout.Rows).End;
  for (int y = shownLines; y < height; ++y) std::fill_n(out.Pixels + y * Picture::MaxWidth, out.Width, 0u);

  // The hardware cursor, in the cell's foreground colour.
  const CursorPlace cursor = CursorPlaceOf(v, m);
  if (!phase.CursorOn || !cursor.Shows) return;
  const uint8_t attribute = screen[CellOffset(uint32_t(cursor.Row), uint32_t(cursor.Column)) + 1];
  const uint32_t ink = t.MonoText ? ((attribute & 8) ? MonoIntense : MonoNormal) : colours[attribute & 15];
  for (int y = cursor.First; y < cursor.End; ++y)
    std::fill_n(out.Pixels + y * Picture::MaxWidth + cursor.Column * cellWidth, cellWidth, ink);
}
