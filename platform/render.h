#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/row_spans.h"
#include "platform/video.h"

// The adapter's picture as RGB, at its own resolution: 80 cells of the
// adapter's width (720 on VGA and the monochrome displays, 640 elsewhere) by
// its scan lines (400 on VGA, MCGA and AT&T, 350 on EGA and monochrome, 200 on CGA).
struct Picture {
  static constexpr int MaxWidth = 720;
  static constexpr int MaxHeight = 400;
  int Width = 0;
  int Height = 0;
  uint32_t Pixels[MaxWidth * MaxHeight] = {};  // 0x00RRGGBB, rows MaxWidth apart
};

struct PictureSize {
  int Width = 0;
  int Height = 0;
};
// The size of every picture the adapter makes.
PictureSize PictureSizeOf(AdapterCode code);

// Display phases that the screen memory does not hold.
struct DisplayPhase {
  bool BlinkOn = true;   // blinking characters are shown in this phase
  bool CursorOn = true;  // the text cursor is shown in this phase
};

// How the adapter lays the text rows onto its scan lines now.
struct TextLayout {
  int Height = 0;    // scan lines of the picture
  int RowLines = 1;  // scan lines of one text row
  int Rows = 0;      // text rows shown, the last maybe cut off
};
TextLayout LayoutOf(const VideoAdapter& v);

// Picture lines of text rows [firstRow, endRow), cut at the picture's foot.
RowSpan LinesOfRows(const TextLayout& layout, int firstRow, int endRow);

// Whether the picture shows text now (a text mode on a display that shows it, video on).
bool ShowsText(const VideoAdapter& v);
// Whether the colour text mode is laid out in more than 25 rows: the program's low-res screen.
bool ShowsLowResRows(const VideoAdapter& v);

// Where the hardware cursor shows in either cursor phase: its cell and its
// picture lines [First, End). Shows is false where it cannot be seen (off,
// outside the screen, start after end, below the row's lines).
struct CursorPlace {
  bool Shows = false;
  int Column = 0, Row = 0;
  int First = 0, End = 0;
};
CursorPlace CursorPlaceOf(const VideoAdapter& v, const Memory& m);

// Blink toggles every 16 frames of the 70 Hz display, the cursor every 8.
DisplayPhase PhaseAt(uint64_t milliseconds);

// Pure function of screen memory, registers and phase.
void RenderPicture(const VideoAdapter& v, const Memory& m, DisplayPhase phase, Picture& out);
// The same for the text rows that touch `lines` (picture lines) only, the
// rest of `out` kept: a picture of another size is rendered whole.
void RenderRows(const VideoAdapter& v, const Memory& m, DisplayPhase phase, const DirtyRows& lines, Picture& out);
