#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/video.h"

// The adapter's picture as RGB, at its own resolution (640 x 400 on VGA, MCGA
// and AT&T, 640 x 350 on EGA, 640 x 200 on CGA).
struct Picture {
  static constexpr int MaxWidth = 640;
  static constexpr int MaxHeight = 400;
  int Width = 0;
  int Height = 0;
  uint32_t Pixels[MaxWidth * MaxHeight] = {};  // 0x00RRGGBB, row by row
};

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

// Blink toggles every 16 frames of the 70 Hz display, the cursor every 8.
DisplayPhase PhaseAt(uint64_t milliseconds);

// Pure function of screen memory, registers and phase.
void RenderPicture(const VideoAdapter& v, const Memory& m, DisplayPhase phase, Picture& out);
