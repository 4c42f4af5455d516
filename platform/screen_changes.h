#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/render.h"
#include "platform/row_spans.h"
#include "platform/time.h"
#include "platform/video.h"

struct Pc;

// Everything the picture is rendered from: where none of it changed, the
// picture on screen is still right and nothing needs to be drawn.
struct ScreenInputs {
  static constexpr uint32_t CursorBytes = 16;  // the cursor positions of all 8 pages
  uint8_t Text[Address::TextScreenSize];       // the screen memory of the mode in force
  uint8_t Cursor[CursorBytes];
  uint8_t Video[sizeof(VideoAdapter)];
  DisplayPhase Phase;
};

// Whether the blink phase, or the cursor phase, can change any pixel of the
// picture that screen memory and registers make now.
bool BlinkCanShow(const VideoAdapter& v, const Memory& m);
bool CursorCanShow(const VideoAdapter& v, const Memory& m);

// The picture rows that rendering now can change, compared with the picture
// rendered from `shown`: the text rows whose cells changed, the cursor's rows
// when it moved or blinked, the rows with blinking cells when the blink phase
// turned, all of them when registers changed or there is no `shown`. A phase
// that nothing shows counts as no change.
void FindChangedRows(const ScreenInputs* shown, const Pc& pc, DisplayPhase phase, DirtyRows& out);
void CaptureInputs(ScreenInputs& s, const Pc& pc, DisplayPhase phase);

// Whether a blink or cursor phase change can alter the picture now, so that
// the host need wake for it.
bool PictureFollowsPhase(const Pc& pc);
// Blink and cursor phases change every 8 frames of the 70 Hz display: the
// first PIT time after `now` at which PhaseAt of the milliseconds gives the next phase.
PitTime NextPhaseChange(PitTime now);
