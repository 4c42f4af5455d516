/*
 * Compares the inputs of the last drawn picture with the machine's present state and turns the
 * differences into spans of picture rows. CaptureInputs takes the copy that a later
 * FindChangedRows compares against. Changes are marked by text row first and become scan lines
 * only at the end.
 */
#include "platform/screen_changes.h"

#include <algorithm>
#include <cstring>

#include "platform/pc.h"

namespace {

constexpr int Columns = 80;
constexpr uint32_t RowBytes = 160;

const uint8_t* ScreenOf(const VideoAdapter& v, const Memory& m) { return m.At(ScreenAddress(v)); }

// A text row's 160 bytes, which wrap at the end of the screen memory.
bool SameRow(const uint8_t* a, const uint8_t* b, int row) {
  const uint32_t at = CellOffset(uint32_t(row), 0);
  // A row that starts near the end of screen memory continues at offset 0; for other rows the
  // second compare has length zero and counts as equal.
  const uint32_t first = std::min(RowBytes, Address::TextScreenSize - at);
  return std::memcmp(a + at, b + at, first) == 0 && std::memcmp(a, b, RowBytes - first) == 0;
}

bool RowBlinks(const uint8_t* screen, int row) {
  for (uint32_t col = 0; col < Columns; ++col)
    if (screen[CellOffset(uint32_t(row), col) + 1] & 0x80) return true;
  return false;
}

int CursorRow(const uint8_t* cursorBytes) { return cursorBytes[1]; }

// Marked text rows as spans of picture rows.
void AddMarkedRows(const bool* marked, const TextLayout& g, DirtyRows& out) {
  for (int row = 0; row < g.Rows;) {
    if (!marked[row]) {
      ++row;
      continue;
    }
    // Taking whole runs from the top down gives DirtyRows::Add the order it needs.
    const int first = row;
    while (row < g.Rows && marked[row]) ++row;
    out.Add(LinesOfRows(g, first, row));
  }
}

}  // namespace

bool BlinkCanShow(const VideoAdapter& v, const Memory& m) {
  if (!ShowsText(v) || !BlinkEnabled(v)) return false;
  const int rows = LayoutOf(v).Rows;
  for (int row = 0; row < rows; ++row)
    if (RowBlinks(ScreenOf(v, m), row)) return true;
  return false;
}

bool CursorCanShow(const VideoAdapter& v, const Memory& m) { return CursorPlaceOf(v, m).Shows; }

void FindChangedRows(const ScreenInputs* shown, const Pc& pc, DisplayPhase phase, DirtyRows& out) {
  out.Count = 0;
  const TextLayout g = LayoutOf(pc.Video);
  // Past this test the registers are equal, so both copies share one layout and can be compared
  // row by row.
  if (!shown || std::memcmp(shown->Video, &pc.Video, sizeof shown->Video) != 0) {
    out.Add(RowSpan{0, g.Height});
    return;
  }
  if (!ShowsText(pc.Video)) return;  // a black picture stays black
  const uint8_t* screen = ScreenOf(pc.Video, pc.Mem);
  const uint8_t* cursor = pc.Mem.At(Address::CursorPositions);
  bool marked[Picture::MaxHeight] = {};  // at least one scan line a row
  for (int row = 0; row < g.Rows; ++row) marked[row] = !SameRow(shown->Text, screen, row);
  // The cursor is drawn in page 0's position only.
  const auto markCursorRow = [&](const uint8_t* position) {
    // The row byte can hold up to 255, so this check also keeps the index inside the array.
    if (CursorRow(position) < g.Rows) marked[CursorRow(position)] = true;
  };
  if (std::memcmp(shown->Cursor, cursor, 2) != 0) {
    // The old row must be redrawn to erase the cursor, the new one to show it.
    markCursorRow(shown->Cursor);
    markCursorRow(cursor);
  }
  if (shown->Phase.CursorOn != phase.CursorOn && CursorCanShow(pc.Video, pc.Mem)) markCursorRow(cursor);
  // Scanning only the present screen is enough: a row that lost its blinking cells differs from
  // the copy and is already marked.
  if (shown->Phase.BlinkOn != phase.BlinkOn && BlinkEnabled(pc.Video))
    for (int row = 0; row < g.Rows; ++row) marked[row] = marked[row] || RowBlinks(screen, row);
  AddMarkedRows(marked, g, out);
}

// Pass the phase that was drawn, or the next comparison misses a phase change.
void CaptureInputs(ScreenInputs& s, const Pc& pc, DisplayPhase phase) {
  std::memcpy(s.Text, ScreenOf(pc.Video, pc.Mem), sizeof s.Text);
  std::memcpy(s.Cursor, pc.Mem.At(Address::CursorPositions), sizeof s.Cursor);
  std::memcpy(s.Video, &pc.Video, sizeof s.Video);
  s.Phase = phase;
}

bool PictureFollowsPhase(const Pc& pc) { return BlinkCanShow(pc.Video, pc.Mem) || CursorCanShow(pc.Video, pc.Mem); }

PitTime NextPhaseChange(PitTime now) {
  const uint64_t frame = MillisecondsFromPit(now) * 70 / 1000;
  const uint64_t nextFrame = (frame / 8 + 1) * 8;
  // Rounding up keeps the result from falling just before the change: at 100 ms the frame is 7,
  // the next change is frame 8, and 8000 / 70 gives 115 ms, where 114 would still be frame 7.
  const uint64_t ms = (nextFrame * 1000 + 69) / 70;
  return (ms * PitHz + 999) / 1000;
}
