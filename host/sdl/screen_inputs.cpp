/*
 * Tells whether the screen must be rendered again since the last capture. CaptureInputs copies
 * text memory, cursor positions and adapter state as raw bytes, which InputsChanged compares with
 * the PC's present ones. Only when they all match does it ask whether a changed blink or cursor
 * phase would be seen.
 */
#include "host/sdl/screen_inputs.h"

#include <algorithm>
#include <cstring>

#include "platform/pc.h"

namespace {

constexpr int Columns = 80;
constexpr uint32_t RowBytes = 160;

// The picture's geometry as the renderer works it out.
struct TextGeometry {
  int Height = 0;    // scan lines of the picture
  int RowLines = 1;  // scan lines of one text row
  int Rows = 0;      // text rows shown, the last maybe cut off
};

bool ShowsText(const VideoAdapter& v) { return TraitsOf(v.Code).ColourText && v.Mode <= 3 && VideoEnabled(v); }

TextGeometry GeometryOf(const VideoAdapter& v) {
  const AdapterTraits t = TraitsOf(v.Code);
  TextGeometry g;
  g.Height = std::min<int>(t.ScanLines, Picture::MaxHeight);
  g.RowLines = RowHeightInCrtcLines(v) * t.LinesPerCrtcLine;
  // Rounded up, so a partly visible row counts: 200 lines with rows of 14 give (200 + 13) / 14 =
  // 15 rows, the last showing 4 lines.
  g.Rows = (g.Height + g.RowLines - 1) / g.RowLines;
  if (t.CgaStyleCrtc) g.Rows = std::min<int>(g.Rows, v.Crtc[6]);
  return g;
}

}  // namespace

bool BlinkCanShow(const VideoAdapter& v, const Memory& m) {
  if (!ShowsText(v) || !BlinkEnabled(v)) return false;
  const uint8_t* screen = m.TextScreen();
  const uint32_t cells = uint32_t(GeometryOf(v).Rows) * Columns;
  // The attribute, with the blink bit, is each cell's second byte; the mask keeps the offset
  // inside text memory.
  for (uint32_t cell = 0; cell < cells; ++cell)
    if (screen[(cell * 2 + 1) & (Address::TextScreenSize - 1)] & 0x80) return true;
  return false;
}

bool CursorCanShow(const VideoAdapter& v, const Memory& m) {
  if (!ShowsText(v) || (v.Crtc[10] & 0x60) == 0x20) return false;
  const TextGeometry g = GeometryOf(v);
  const int column = m.Byte(Address::CursorPositions);
  const int row = m.Byte(Address::CursorPositions + 1);
  const int start = v.Crtc[10] & 31;
  const int end = v.Crtc[11] & 31;
  if (column >= Columns || row >= g.Rows || start > end) return false;
  const int linesPerCrtcLine = TraitsOf(v.Code).LinesPerCrtcLine;
  // One past the cursor's last visible line: with end 7, 8-line rows and one line per CRTC line it
  // is 8, but 4 where the picture cuts the row after 4 lines, hiding a cursor that starts at 6.
  const int last = std::min({(end + 1) * linesPerCrtcLine, g.RowLines, g.Height - row * g.RowLines});
  return start * linesPerCrtcLine < last;
}

bool InputsChanged(const ScreenInputs& s, const Pc& pc, DisplayPhase phase) {
  if (std::memcmp(s.Video, &pc.Video, sizeof s.Video) != 0 ||
      std::memcmp(s.Cursor, pc.Mem.At(Address::CursorPositions), sizeof s.Cursor) != 0 ||
      std::memcmp(s.Text, pc.Mem.TextScreen(), sizeof s.Text) != 0)
    return true;
  // Unchanged memory: a new phase matters only where it can be seen.
  return (s.Phase.BlinkOn != phase.BlinkOn && BlinkCanShow(pc.Video, pc.Mem)) ||
         (s.Phase.CursorOn != phase.CursorOn && CursorCanShow(pc.Video, pc.Mem));
}

void CaptureInputs(ScreenInputs& s, const Pc& pc, DisplayPhase phase) {
  std::memcpy(s.Text, pc.Mem.TextScreen(), sizeof s.Text);
  std::memcpy(s.Cursor, pc.Mem.At(Address::CursorPositions), sizeof s.Cursor);
  std::memcpy(s.Video, &pc.Video, sizeof s.Video);
  s.Phase = phase;
}
