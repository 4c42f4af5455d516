#pragma once
#include <cstdint>
#include <memory>

#include "platform/screen_changes.h"
#include "platform/render.h"

struct Pc;

// The canvas: its backing store is the adapter's own picture, rendered by the
// same renderer as the other hosts; only the rows whose screen memory changed
// are converted to RGBA and put on it.
struct WebScreen {
  std::unique_ptr<Picture> Frame = std::make_unique<Picture>();
  std::unique_ptr<ScreenInputs> Shown = std::make_unique<ScreenInputs>();  // what Frame was made from
  bool HaveShown = false;
  std::unique_ptr<uint32_t[]> Rgba = std::make_unique<uint32_t[]>(Picture::MaxWidth * Picture::MaxHeight);
};

// Renders and shows the picture when what it is made from has changed.
void ShowIfChanged(WebScreen& s, const Pc& pc, DisplayPhase phase);
