#pragma once
#include <cstdint>

#include "platform/memory.h"
#include "platform/render.h"
#include "platform/video.h"

struct Pc;

// Everything the picture is rendered from: when none of it changed, the
// picture on screen is still right and nothing needs to be drawn.
struct ScreenInputs {
  static constexpr uint32_t CursorBytes = 16;  // the cursor positions of all 8 pages
  uint8_t Text[Address::TextScreenSize];
  uint8_t Cursor[CursorBytes];
  uint8_t Video[sizeof(VideoAdapter)];
  DisplayPhase Phase;
};

// Whether the blink phase, or the cursor phase, can change any pixel of the
// picture that screen memory and registers make now. Errs towards yes.
bool BlinkCanShow(const VideoAdapter& v, const Memory& m);
bool CursorCanShow(const VideoAdapter& v, const Memory& m);

// Whether rendering now could give another picture than the inputs did:
// memory or registers differ, or a phase that differs is one that can show.
bool InputsChanged(const ScreenInputs& s, const Pc& pc, DisplayPhase phase);
void CaptureInputs(ScreenInputs& s, const Pc& pc, DisplayPhase phase);
